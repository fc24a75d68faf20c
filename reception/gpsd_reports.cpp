#include "reception/gpsd_reports.h"

#include <type_traits>

#include "reception/fix_text.h"
#include "reception/receiver_state.h"

namespace reception {
namespace {

constexpr wchar_t kGreeting[] = L"{\"class\":\"VERSION\"";

}  // namespace

bool ShowsGpsdGreeting(const CString& text) { return text.Find(kGreeting) >= 0; }

void GpsdReports::StartSession() {
  m_firstLine = true;
  m_active = false;
  m_epochSeen = false;
  m_epoch = {};
}

bool GpsdReports::Take(const CString& line) {
  const bool first = m_firstLine;
  m_firstLine = false;
  if (!m_active && !first) return false;
  const std::optional<gpsd::Report> report = line.str().starts_with(L'{') ? gpsd::DecodeReport(line.str()) : std::nullopt;
  if (!report) return false;
  if (!m_active) {
    m_active = std::holds_alternative<gpsd::Greeting>(*report);
    return m_active;
  }
  std::visit(
      [this](const auto& value) {
        using Kind = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Kind, gpsd::Tpv>) {
          TakeTpv(value);
        } else if constexpr (std::is_same_v<Kind, gpsd::Sky>) {
          TakeSky(value);
        } else if constexpr (std::is_same_v<Kind, ErrorEstimates>) {
          g_errorEstimates.TakeGst(value);
        }
      },
      *report);
  return true;
}

void GpsdReports::TakeTpv(const gpsd::Tpv& tpv) {
  g_navigation = tpv.navigation;
  g_dgpsSuffix = tpv.dgps ? L"+DGPS" : L"";
  // Two decimals, as gpsd's own GGA on the Message page writes it.
  g_altitudeText = tpv.altitude ? CString::Formatted(L"%.2f", *tpv.altitude) : CString();
  TakeFixType(tpv.mode);
  // The seconds without a fix count epochs; gpsd reports one epoch's fix
  // several times.
  const bool newEpoch = !m_epochSeen || !(tpv.navigation.time == m_epoch);
  m_epochSeen = true;
  m_epoch = tpv.navigation.time;
  if (g_fixSeen == 0 && newEpoch) ++g_noFixGsaCount;
  m_listener.ShowReport();
}

// A dilution the report leaves out keeps its value; so do the satellites
// when it lists none.
void GpsdReports::TakeSky(const gpsd::Sky& sky) {
  if (sky.dops.pdop) g_dops.pdop = sky.dops.pdop;
  if (sky.dops.hdop) g_dops.hdop = sky.dops.hdop;
  if (sky.dops.vdop) g_dops.vdop = sky.dops.vdop;
  if (sky.satellites) {
    g_sky.TakeSignals(gnss::SignalSource::kGpsdSky, *sky.satellites);
    g_sky.TakeUsed(sky.used);
  }
  m_listener.ShowReport();
}

}  // namespace reception
