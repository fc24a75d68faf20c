/*
 * Computes a simulated track as a function of seed and second. The path is a chain of straight
 * legs of fixed duration, and each leg's speed and turn come from hashes keyed by its number. At
 * finds the leg, has StepTo bring the cached leg start and course to it, then adds the distance
 * within the leg and per-second noise.
 */
#include "sim/trajectory.h"

#include <algorithm>
#include <cmath>

#include "sim/prng.h"

namespace sim {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMetresPerDegree = 111320.0;

// Numbered from 101, clear of the sky's keys 1 to 9, so the two do not share draws under one seed.
enum : std::int64_t { kCourse = 101, kTurn, kSpeed, kJitterNorth, kJitterEast, kAltitude, kSpeedNoise, kCourseNoise };

double BaseSpeed(Motion motion) {
  switch (motion) {
    case Motion::Walking: return 1.4;
    case Motion::Driving: return 14.0;
    case Motion::Standing: break;
  }
  return 0.0;
}

double MaxTurn(Motion motion) { return motion == Motion::Driving ? 30.0 : 45.0; }

double Wrap360(double degrees) {
  // fmod keeps the sign of its input: -30 stays -30 and becomes 330 below.
  degrees = std::fmod(degrees, 360.0);
  return degrees < 0 ? degrees + 360.0 : degrees;
}

// Moves a position by metres north and east; stays clear of the poles and
// wraps across the date line.
void Move(double& latitude, double& longitude, double north, double east) {
  latitude = std::clamp(latitude + north / kMetresPerDegree, -89.5, 89.5);
  // A degree of longitude shrinks with the cosine of latitude; the clamp above keeps that cosine
  // away from zero.
  longitude += east / (kMetresPerDegree * std::cos(latitude * kPi / 180.0));
  // Shifts to 0..360 and back: 190 becomes 370, then 10, then -170.
  longitude = Wrap360(longitude + 180.0) - 180.0;
}

}  // namespace

// FirstCourse reads m_seed, so m_seed must stay declared ahead of m_legCourse in the class.
Trajectory::Trajectory(std::uint64_t seed, double latitude, double longitude, Motion motion)
    : m_seed(seed),
      m_startLatitude(std::clamp(latitude, -89.5, 89.5)),
      m_startLongitude(Wrap360(longitude + 180.0) - 180.0),
      m_motion(motion),
      m_legSeconds(motion == Motion::Driving ? 10 : 15),
      m_legLatitude(m_startLatitude),
      m_legLongitude(m_startLongitude),
      m_legCourse(FirstCourse()) {}

double Trajectory::LegSpeed(long long leg) const {
  return BaseSpeed(m_motion) * (1.0 + 0.25 * Signed(Hash(m_seed, {kSpeed, leg})));
}

void Trajectory::StepTo(long long leg) {
  // The cache only steps forward, so an earlier leg means starting again from leg 0.
  if (leg < m_leg) {
    m_leg = 0;
    m_legLatitude = m_startLatitude;
    m_legLongitude = m_startLongitude;
    m_legCourse = FirstCourse();
  }
  for (; m_leg < leg; ++m_leg) {
    const double distance = LegSpeed(m_leg) * double(m_legSeconds);
    const double radians = m_legCourse * kPi / 180.0;
    Move(m_legLatitude, m_legLongitude, distance * std::cos(radians), distance * std::sin(radians));
    // The turn is keyed by the leg being entered, so a replay from the start repeats the same
    // corners.
    m_legCourse = Wrap360(m_legCourse + MaxTurn(m_motion) * Signed(Hash(m_seed, {kTurn, m_leg + 1})));
  }
}

double Trajectory::FirstCourse() const { return double(Hash(m_seed, {kCourse}) % 360); }

TrackPoint Trajectory::At(long long second) {
  second = std::max(0LL, second);
  // Walking, second 37 falls in leg 2 (15 s each), 7 seconds after its start.
  const long long leg = second / m_legSeconds;
  StepTo(leg);
  const double speed = LegSpeed(leg);
  const double distance = speed * double(second - leg * m_legSeconds);
  const double radians = m_legCourse * kPi / 180.0;
  TrackPoint point;
  point.latitude = m_legLatitude;
  point.longitude = m_legLongitude;
  // Jitter moves only this copy, never the cached leg start, so it does not build up along the
  // track.
  Move(point.latitude, point.longitude, distance * std::cos(radians) + 0.8 * Signed(Hash(m_seed, {kJitterNorth, second})),
       distance * std::sin(radians) + 0.8 * Signed(Hash(m_seed, {kJitterEast, second})));
  point.altitude = 30.0 + 6.0 * std::sin(2.0 * kPi * double(second) / 600.0) +
                   0.5 * Signed(Hash(m_seed, {kAltitude, second}));
  // Noise could push a standing receiver's speed below zero, hence the floor.
  point.speed = std::max(0.0, speed + 0.05 * Signed(Hash(m_seed, {kSpeedNoise, second})));
  // A receiver's course wobbles while moving and holds when standing.
  point.course = speed > 0.5 ? Wrap360(m_legCourse + 3.0 * Signed(Hash(m_seed, {kCourseNoise, second}))) : m_legCourse;
  return point;
}

}  // namespace sim
