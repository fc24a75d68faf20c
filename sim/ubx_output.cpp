#include "sim/ubx_output.h"

#include <algorithm>
#include <cmath>

#include "sim/ubx_frames.h"

namespace sim {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr long long kGpsEpochUnixMs = 315964800000LL;
constexpr long long kLeapSeconds = 18;
constexpr long long kWeekMs = 604800000LL;
constexpr double kGeoidSeparation = 23.7;
constexpr std::uint8_t kNav = 0x01;
constexpr std::uint8_t kGnssGps = 0, kGnssSbas = 1;

class Payload {
 public:
  Payload& U1(long long v) {
    m_bytes.push_back(char(std::uint8_t(v)));
    return *this;
  }
  Payload& U2(long long v) { return U1(v).U1(v >> 8); }
  Payload& U4(long long v) { return U2(v).U2(v >> 16); }
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

long long TimeOfWeekMs(long long unixMs) { return (unixMs - kGpsEpochUnixMs + kLeapSeconds * 1000) % kWeekMs; }

long long Hundredths(double value) { return std::llround(value * 100); }

std::string NavPvt(const Epoch& e, long long iTow) {
  const UtcTime t = ToUtc(e.unixMs);
  const bool fixed = e.fix != FixKind::None;
  const double course = e.where.course * kPi / 180.0;
  const double hAcc = fixed ? e.dop.hdop * 2.5 : 1e4;
  const double vAcc = fixed ? std::max(e.dop.vdop, e.dop.hdop) * 4.0 : 1e4;
  Payload p;
  p.U4(iTow).U2(t.year).U1(t.month).U1(t.day).U1(t.hour).U1(t.minute).U1(t.second).U1(0x07);
  p.U4(30).U4(t.millisecond * 1000000LL);
  p.U1(e.fix == FixKind::ThreeD ? 3 : e.fix == FixKind::TwoD ? 2 : 0);
  p.U1((fixed ? 0x01 : 0) | (e.differential ? 0x02 : 0)).U1(0).U1(static_cast<long long>(e.used.size()));
  p.U4(std::llround(e.where.longitude * 1e7)).U4(std::llround(e.where.latitude * 1e7));
  p.U4(std::llround((e.where.altitude + kGeoidSeparation) * 1000)).U4(std::llround(e.where.altitude * 1000));
  p.U4(std::llround(hAcc * 1000)).U4(std::llround(vAcc * 1000));
  const double north = fixed ? e.where.speed * std::cos(course) : 0, east = fixed ? e.where.speed * std::sin(course) : 0;
  p.U4(std::llround(north * 1000)).U4(std::llround(east * 1000)).U4(0);
  p.U4(std::llround(std::hypot(north, east) * 1000)).U4(std::llround((fixed ? e.where.course : 0) * 1e5));
  p.U4(500).U4(std::llround(180 * 1e5)).U2(fixed ? Hundredths(e.dop.pdop) : 9999);
  for (int i = 0; i < 14; ++i) p.U1(0);
  return UbxFrame(kNav, 0x07, p.Bytes());
}

std::string NavDop(const Epoch& e, long long iTow) {
  const bool fixed = e.fix != FixKind::None;
  const auto dop = [fixed](double value) { return fixed ? Hundredths(value) : 9999; };
  Payload p;
  p.U4(iTow).U2(dop(e.dop.pdop * 1.2)).U2(dop(e.dop.pdop)).U2(dop(e.dop.pdop * 0.6)).U2(dop(e.dop.vdop));
  p.U2(dop(e.dop.hdop)).U2(dop(e.dop.hdop * 0.8)).U2(dop(e.dop.hdop * 0.6));
  return UbxFrame(kNav, 0x04, p.Bytes());
}

// GPS PRNs 1-32 and SBAS PRNs 120-138, each with its system's id.
std::string NavSat(const Epoch& e, long long iTow) {
  Payload p;
  p.U4(iTow).U1(1).U1(static_cast<long long>(e.inView.size())).U2(0);
  for (const SatelliteView& sat : e.inView) {
    const bool used = std::find(e.used.begin(), e.used.end(), sat.prn) != e.used.end();
    const int quality = !sat.Tracked() ? 1 : used ? 7 : 4;
    p.U1(sat.prn >= 120 ? kGnssSbas : kGnssGps).U1(sat.prn).U1(std::max(0, sat.snr)).U1(sat.elevation);
    p.U2(sat.azimuth).U2(0).U4(quality | (used ? 0x08 : 0));
  }
  return UbxFrame(kNav, 0x35, p.Bytes());
}

}  // namespace

std::string UbxEpochFrames(const Epoch& epoch) {
  const long long iTow = TimeOfWeekMs(epoch.unixMs);
  return NavPvt(epoch, iTow) + NavDop(epoch, iTow) + NavSat(epoch, iTow);
}

}  // namespace sim
