#include "reception/navigation_sources.h"

#include "reception/fix_text.h"
#include "reception/receiver_state.h"

namespace reception {
namespace {

bool Complete(const UtcTime& time) { return time.hours && time.minutes && time.seconds; }

// RMC's and GLL's word on the fix, which cannot tell 2D from 3D: none when
// the status says not valid ('V') or the mode letter says no fix ('N'),
// else 2D when either says there is one.
int FixTypeOfStatus(const std::optional<wchar_t>& status, const std::optional<wchar_t>& mode) {
  if (status == L'V' || mode == L'N') return 1;
  if (status == L'A' || (mode && *mode >= L'A' && *mode <= L'Z')) return 2;
  return 0;
}

}  // namespace

void NavigationSources::EnterEpoch(const UtcTime& time) {
  if (!Complete(time) || (m_inEpoch && time == m_epoch)) return;
  if (m_inEpoch && m_rmcSeen && !m_epochHasRmc) m_rmcMissesEpochs = true;
  m_epoch = time;
  m_inEpoch = true;
  m_epochHasRmc = false;
}

void NavigationSources::TakePosition(const UtcTime& time, const Axis& latitude, const Axis& longitude) {
  const bool rmcMissesThisEpoch = m_rmcMissesEpochs && Complete(time) && !m_epochHasRmc;
  if (m_rmcSeen && !rmcMissesThisEpoch) return;
  g_navigation.time = time;
  g_navigation.latitude = latitude;
  g_navigation.longitude = longitude;
}

void NavigationSources::TakeFixOfFixData(bool fixed, bool hasAltitude) {
  m_fixDataSeen = true;
  TakeFixType(!fixed ? 1 : hasAltitude ? 3 : 2);
}

void NavigationSources::TakeRmc(const nmea::Rmc& rmc) {
  EnterEpoch(rmc.navigation.time);
  m_epochHasRmc = true;
  m_rmcSeen = true;
  g_navigation = rmc.navigation;
  if (!m_gsaSeen && !m_fixDataSeen) TakeFixType(FixTypeOfStatus(rmc.status, rmc.mode));
}

void NavigationSources::TakeGga(const nmea::Gga& gga) {
  EnterEpoch(gga.time);
  TakePosition(gga.time, gga.latitude, gga.longitude);
  if (m_gsaSeen || !gga.quality || *gga.quality < L'0' || *gga.quality > L'9') return;
  TakeFixOfFixData(*gga.quality != L'0', gga.altitude && !gga.altitude->empty());
}

void NavigationSources::TakeGns(const nmea::Gns& gns) {
  EnterEpoch(gns.time);
  TakePosition(gns.time, gns.latitude, gns.longitude);
  if (m_gsaSeen || gns.modes.empty()) return;
  TakeFixOfFixData(gns.modes.find_first_not_of(L'N') != std::wstring::npos, gns.altitude.has_value());
}

void NavigationSources::TakeGll(const nmea::Gll& gll) {
  EnterEpoch(gll.time);
  TakePosition(gll.time, gll.latitude, gll.longitude);
  if (!m_gsaSeen && !m_fixDataSeen) TakeFixType(FixTypeOfStatus(gll.status, gll.mode));
}

void NavigationSources::TakeZda(const nmea::Zda& zda) {
  if (!m_rmcSeen && zda.date.day) g_navigation.date = zda.date;
}

}  // namespace reception
