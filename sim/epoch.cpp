#include "sim/epoch.h"

#include <algorithm>

namespace sim {
namespace {

constexpr int kChannels = 12;

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(long long days, int& year, int& month, int& day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long mp = (5 * dayOfYear + 2) / 153;
  day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = int(yearOfEra + era * 400 + (month <= 2));
}

// Drops the lowest GPS satellites so GPS and SBAS share the 12 channels.
void FitChannels(std::vector<SatelliteView>& gps, std::size_t sbasCount) {
  const std::size_t room = kChannels - std::min<std::size_t>(sbasCount, kChannels);
  while (gps.size() > room) {
    auto lowest = std::min_element(gps.begin(), gps.end(),
                                   [](const auto& a, const auto& b) { return a.elevation < b.elevation; });
    gps.erase(lowest);
  }
}

}  // namespace

UtcTime ToUtc(long long unixMs) {
  const long long days = unixMs / 86400000;
  const long long inDay = unixMs % 86400000;
  UtcTime t{};
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = int(inDay / 3600000);
  t.minute = int(inDay / 60000 % 60);
  t.second = int(inDay / 1000 % 60);
  t.millisecond = int(inDay % 1000);
  return t;
}

Epoch BuildEpoch(const EpochInputs& in) {
  Epoch epoch;
  epoch.unixMs = in.unixMs;
  epoch.where = in.where;

  std::vector<SatelliteView> gps = GpsSky(in.seed, in.second, in.secondsSinceStart);
  FitChannels(gps, in.sbasPrns.size());

  // Channel order, as the receiver lists them.
  std::vector<SatelliteView> tracked;
  std::copy_if(gps.begin(), gps.end(), std::back_inserter(tracked), [](const auto& s) { return s.Tracked(); });

  if (in.secondsSinceStart >= kFirst3dFixSeconds && tracked.size() >= 4) {
    epoch.fix = FixKind::ThreeD;
  } else if (in.secondsSinceStart >= kFirst2dFixSeconds && tracked.size() >= 3) {
    epoch.fix = FixKind::TwoD;
    // The three strongest, still in channel order.
    while (tracked.size() > 3)
      tracked.erase(std::min_element(tracked.begin(), tracked.end(),
                                     [](const auto& a, const auto& b) { return a.snr < b.snr; }));
  } else {
    tracked.clear();
  }
  for (const auto& sat : tracked) epoch.used.push_back(sat.prn);
  if (epoch.fix != FixKind::None) epoch.dop = DilutionOfPrecision(tracked, epoch.fix == FixKind::ThreeD);

  const bool fixed = epoch.fix != FixKind::None;
  const auto sbas = SbasSky(in.seed, in.second, in.sbasPrns, in.where.latitude, fixed);
  epoch.differential = fixed && std::any_of(sbas.begin(), sbas.end(), [](const auto& s) { return s.Tracked(); });
  epoch.inView = gps;
  epoch.inView.insert(epoch.inView.end(), sbas.begin(), sbas.end());
  return epoch;
}

}  // namespace sim
