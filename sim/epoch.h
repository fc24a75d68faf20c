// One second of the simulated receiver's life: time, fix, position and sky,
// from which both the NMEA sentences and the SiRF binary messages are written.
#pragma once
#include <cstdint>
#include <vector>

#include "sim/dop.h"
#include "sim/sky.h"
#include "sim/trajectory.h"

namespace sim {

// The receiver's UTC when the platform clock reads 0: 2026-12-17 12:00:00.
constexpr long long kUtcAtClockZeroMs = 1797508800000LL;

struct UtcTime {
  int year, month, day, hour, minute, second, millisecond;
};
UtcTime ToUtc(long long unixMs);

enum class FixKind { None, TwoD, ThreeD };

struct Epoch {
  long long unixMs = 0;
  FixKind fix = FixKind::None;
  bool differential = false;  // an SBAS satellite corrects the fix
  TrackPoint where;
  std::vector<SatelliteView> inView;  // GPS first, then SBAS; at most 12 (the channels)
  std::vector<int> used;              // GPS PRNs in the solution
  Dop dop;
};

struct EpochInputs {
  std::uint64_t seed = 1;
  long long unixMs = 0;
  long long second = 0;             // seconds since power-on
  long long secondsSinceStart = 0;  // since power-on or the last restart
  TrackPoint where;
  std::vector<int> sbasPrns;        // empty while SBAS is off
};

// No fix for the first 8 s after a (re)start, 2D for 3 s, then 3D (given
// enough tracked satellites: 3 for 2D, 4 for 3D).
constexpr long long kFirst2dFixSeconds = 8;
constexpr long long kFirst3dFixSeconds = 11;

Epoch BuildEpoch(const EpochInputs& inputs);

}  // namespace sim
