#include "sim/sky.h"

#include <algorithm>
#include <cmath>

#include "sim/prng.h"

namespace sim {
namespace {

constexpr int kSlots = 12;
constexpr int kSteadySlots = 8;  // always have a satellite above the horizon
constexpr double kPi = 3.14159265358979323846;

// Keys that keep the noise streams apart.
enum : std::int64_t { kPassLength = 1, kPhase, kPeak, kRise, kSweep, kBlocked, kPrnPick, kSnrNoise, kSnrBias };

struct Pass {
  bool visible = false;
  long long number = 0;
  double progress = 0;  // 0 at rise, 1 at set
};

// Each slot runs passes of 30 to 50 minutes; the last four slots rest between
// passes, so the count in view wanders between 8 and 12.
Pass SlotPass(std::uint64_t seed, int slot, long long second) {
  const long long length = 1800 + std::int64_t(Hash(seed, {kPassLength, slot}) % 1200);
  const long long gap = slot < kSteadySlots ? 0 : length * 3 / 5;
  const long long cycle = length + gap;
  const long long t = second + std::int64_t(Hash(seed, {kPhase, slot}) % std::uint64_t(cycle));
  Pass pass;
  pass.number = t / cycle;
  const long long into = t % cycle;
  pass.visible = into < length;
  pass.progress = double(into) / double(length);
  return pass;
}

// Slots own disjoint PRN sets ({1,13,25}, {2,14,26}, ...), so no PRN shows twice.
int SlotPrn(std::uint64_t seed, int slot, long long passNumber) {
  const int setSize = slot + 25 <= 32 ? 3 : 2;
  const long long pick = (passNumber + std::int64_t(Hash(seed, {kPrnPick, slot}) % 3)) % setSize;
  return slot + 1 + int(pick) * 12;
}

int Wrap360(double degrees) {
  const int whole = int(std::lround(degrees)) % 360;
  return whole < 0 ? whole + 360 : whole;
}

int SignalStrength(std::uint64_t seed, int prn, long long second, int elevation) {
  const double bias = 2.0 * Signed(Hash(seed, {kSnrBias, prn}));
  const double noise = 2.5 * Signed(Hash(seed, {kSnrNoise, prn, second}));
  return std::clamp(int(std::lround(22.0 + 0.28 * elevation + bias + noise)), 12, 52);
}

}  // namespace

std::vector<SatelliteView> GpsSky(std::uint64_t seed, long long second, long long secondsSinceStart) {
  std::vector<SatelliteView> sky;
  for (int slot = 0; slot < kSlots; ++slot) {
    const Pass pass = SlotPass(seed, slot, second);
    if (!pass.visible) continue;
    SatelliteView sat;
    sat.prn = SlotPrn(seed, slot, pass.number);
    const double peak = 15.0 + double(Hash(seed, {kPeak, slot, pass.number}) % 75);
    sat.elevation = int(std::lround(peak * std::sin(kPi * pass.progress)));
    const double rise = double(Hash(seed, {kRise, slot, pass.number}) % 360);
    const double sweep = 60.0 + 100.0 * Unit(Hash(seed, {kSweep, slot, pass.number}));
    const bool clockwise = Hash(seed, {kSweep, slot, pass.number, 1}) & 1;
    sat.azimuth = Wrap360(rise + (clockwise ? sweep : -sweep) * pass.progress);
    const bool blocked = Hash(seed, {kBlocked, slot, pass.number}) % 100 < 12;
    const bool acquired = secondsSinceStart >= 1 + slot % 6;
    if (!blocked && acquired && sat.elevation >= 5)
      sat.snr = SignalStrength(seed, sat.prn, second, sat.elevation);
    sky.push_back(sat);
  }
  return sky;
}

std::vector<int> AutomaticSbasPrns(double longitude) {
  if (longitude < -30.0) return {135, 138};  // WAAS
  if (longitude < 60.0) return {120, 123};   // EGNOS
  return {129, 137};                         // MSAS
}

std::vector<SatelliteView> SbasSky(std::uint64_t seed, long long second, const std::vector<int>& prns,
                                   double latitude, bool tracking) {
  std::vector<SatelliteView> sky;
  // The geostationary belt stands over the equator: south of the observer in
  // the north, north of the observer in the south.
  const double towardsEquator = latitude >= 0 ? 180.0 : 0.0;
  for (int prn : prns) {
    SatelliteView sat;
    sat.prn = prn;
    const double offset = double(Hash(seed, {kRise, prn}) % 80) - 40.0;
    sat.azimuth = Wrap360(towardsEquator + offset);
    sat.elevation = std::clamp(int(std::lround(75.0 - std::fabs(latitude) * 0.8 - std::fabs(offset) * 0.3)), 5, 80);
    if (tracking) sat.snr = std::clamp(SignalStrength(seed, prn, second, sat.elevation) + 4, 12, 52);
    sky.push_back(sat);
  }
  return sky;
}

}  // namespace sim
