// The simulated sky: 8 to 12 GPS satellites (PRN 1 to 32) on passes whose
// elevation and azimuth drift, SNR following elevation with noise, some in view
// but not tracked; geostationary SBAS satellites (PRN 120 to 138) when asked.
#pragma once
#include <cstdint>
#include <vector>

namespace sim {

struct SatelliteView {
  int prn = 0;
  int elevation = 0;  // degrees, 0 to 90
  int azimuth = 0;    // degrees, 0 to 359
  int snr = -1;       // dB-Hz; -1 while not tracked
  bool Tracked() const { return snr >= 0; }
};

// GPS satellites in view at `second` (seconds on the receiver's clock).
// `secondsSinceStart` counts from the last (re)start: satellites are acquired
// one after another in the first seconds.
std::vector<SatelliteView> GpsSky(std::uint64_t seed, long long second, long long secondsSinceStart);

// The SBAS satellites a receiver on automatic would pick at this longitude.
std::vector<int> AutomaticSbasPrns(double longitude);

// SBAS satellites in view: fixed in the sky, low towards the equator.
std::vector<SatelliteView> SbasSky(std::uint64_t seed, long long second, const std::vector<int>& prns,
                                   double latitude, bool tracking);

}  // namespace sim
