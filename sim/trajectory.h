// Where the simulated receiver is: a start position, then standing, walking or
// driving in straight legs whose course changes from leg to leg.
#pragma once
#include <cstdint>

#include "sim/sim_receiver.h"

namespace sim {

struct TrackPoint {
  double latitude = 0;   // decimal degrees, south negative
  double longitude = 0;  // decimal degrees, west negative
  double altitude = 0;   // metres above mean sea level
  double speed = 0;      // metres per second over ground
  double course = 0;     // degrees true, 0 to 360
};

class Trajectory {
 public:
  Trajectory(std::uint64_t seed, double latitude, double longitude, Motion motion);
  // The position `second` seconds after power-on, with a little receiver noise.
  TrackPoint At(long long second);

 private:
  double FirstCourse() const;
  double LegSpeed(long long leg) const;
  void StepTo(long long leg);

  std::uint64_t m_seed;
  double m_startLatitude;
  double m_startLongitude;
  Motion m_motion;
  long long m_legSeconds;
  // Start of the leg last reached, so time moving forward costs one leg a step.
  long long m_leg = 0;
  double m_legLatitude;
  double m_legLongitude;
  double m_legCourse;
};

}  // namespace sim
