/*
 * Builds and reads SiRF binary messages as byte strings. On the way out, an epoch is converted to
 * GPS time and earth-centred coordinates and packed into a bare payload, which SirfFrame then
 * wraps. On the way in, TakeSirfFrames checks and strips the framing, and its payloads are what
 * ParseSwitchToNmea expects. Nothing is remembered between calls: the caller owns the buffer of
 * pending bytes.
 */
#include "sim/sirf_binary.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84E2 = 6.69437999014e-3;
constexpr long long kGpsEpochUnixSeconds = 315964800;
constexpr long long kLeapSeconds = 18;
constexpr std::uint8_t kNavigationId = 2;
constexpr std::uint8_t kTrackerId = 4;
constexpr std::uint8_t kSwitchToNmeaId = 129;
constexpr std::uint16_t kTrackedState = 0x00BF;

// Writes big-endian by splitting each value down to single bytes. Negative values come out in
// two's complement because U8 keeps the low eight bits: U16(-2) writes FF FE.
class Payload {
 public:
  explicit Payload(std::uint8_t id) { m_bytes.push_back(char(id)); }
  Payload& U8(long long v) {
    m_bytes.push_back(char(std::uint8_t(v)));
    return *this;
  }
  Payload& U16(long long v) { return U8(v >> 8).U8(v); }
  Payload& U32(long long v) { return U16(v >> 16).U16(v); }
  std::string Take() { return std::move(m_bytes); }

 private:
  std::string m_bytes;
};

std::uint16_t Checksum(std::string_view payload) {
  unsigned sum = 0;
  // The cast matters where char is signed: bytes from 0x80 up would otherwise be subtracted.
  for (char c : payload) sum += std::uint8_t(c);
  return std::uint16_t(sum & 0x7FFF);
}

struct GpsTime {
  long long week;
  long long towHundredths;
};

// GPS time runs ahead of UTC by the leap seconds, so they are added. The week remainder is in
// milliseconds and is cut to hundredths: 604801230 ms gives week 1 and 123 hundredths.
GpsTime ToGpsTime(long long unixMs) {
  const long long gpsMs = unixMs - kGpsEpochUnixSeconds * 1000 + kLeapSeconds * 1000;
  return {gpsMs / 604800000, gpsMs % 604800000 / 10};
}

struct Vector3 {
  double x, y, z;
};

Vector3 Ecef(double latitude, double longitude, double altitude) {
  const double lat = latitude * kPi / 180.0;
  const double lon = longitude * kPi / 180.0;
  // Distance from the surface to the polar axis along the ellipsoid's normal. The z term below
  // scales it by 1 - e² because the earth is flattened: latitude, longitude and altitude 0 give
  // (6378137, 0, 0).
  const double n = kWgs84A / std::sqrt(1.0 - kWgs84E2 * std::sin(lat) * std::sin(lat));
  return {(n + altitude) * std::cos(lat) * std::cos(lon), (n + altitude) * std::cos(lat) * std::sin(lon),
          (n * (1.0 - kWgs84E2) + altitude) * std::sin(lat)};
}

// Ground velocity (east, north) turned into the earth-centred frame.
Vector3 EcefVelocity(const TrackPoint& p) {
  const double lat = p.latitude * kPi / 180.0;
  const double lon = p.longitude * kPi / 180.0;
  const double east = p.speed * std::sin(p.course * kPi / 180.0);
  const double north = p.speed * std::cos(p.course * kPi / 180.0);
  // Sum of the local east and north unit vectors, each times its speed; there is no vertical part.
  // At latitude and longitude 0, 14 m/s due north gives (0, 0, 14).
  return {-std::sin(lon) * east - std::sin(lat) * std::cos(lon) * north,
          std::cos(lon) * east - std::sin(lat) * std::sin(lon) * north, std::cos(lat) * north};
}

}  // namespace

bool IsSupportedBaud(std::uint32_t baud) {
  return baud == 4800 || baud == 9600 || baud == 19200 || baud == 38400 || baud == 57600 || baud == 115200;
}

std::string SirfFrame(std::string_view payload) {
  const std::size_t length = payload.size() & 0x7FFF;
  const std::uint16_t sum = Checksum(payload);
  // Listing the bytes as chars keeps zero bytes, at which a C string would end. A 24-byte payload
  // has length bytes 00 18 and makes a 32-byte frame.
  std::string frame = {char(0xA0), char(0xA2), char(length >> 8), char(length & 0xFF)};
  frame += payload;
  frame += {char(sum >> 8), char(sum & 0xFF), char(0xB0), char(0xB3)};
  return frame;
}

std::vector<std::string> TakeSirfFrames(std::string& pending) {
  std::vector<std::string> payloads;
  // Everything before this position is finished with and is erased at the end, in one go, so views
  // into the buffer stay valid during the loop.
  std::size_t at = 0;
  for (;;) {
    at = pending.find("\xA0\xA2", at);
    if (at == std::string::npos) {
      // Keep a trailing 0xA0: it may be the first half of a start sequence.
      at = !pending.empty() && std::uint8_t(pending.back()) == 0xA0 ? pending.size() - 1 : pending.size();
      break;
    }
    // The length field has not fully arrived; the start stays in the buffer for the next call.
    if (pending.size() - at < 4) break;
    const std::size_t length = (std::size_t(std::uint8_t(pending[at + 2]) & 0x7F) << 8) | std::uint8_t(pending[at + 3]);
    // An impossible length means a chance start pair. Rejecting it now avoids waiting for bytes
    // that may never come.
    if (length == 0 || length > kMaxSirfPayload) {
      ++at;
      continue;
    }
    // The 8 is two bytes each for start, length, checksum and end.
    if (pending.size() - at < length + 8) break;
    const std::string_view payload = std::string_view(pending).substr(at + 4, length);
    const std::size_t tail = at + 4 + length;
    const std::uint16_t sum = std::uint16_t((std::uint8_t(pending[tail]) << 8) | std::uint8_t(pending[tail + 1]));
    const bool wellFormed = (sum & 0x7FFF) == Checksum(payload) && std::uint8_t(pending[tail + 2]) == 0xB0 &&
                            std::uint8_t(pending[tail + 3]) == 0xB3;
    // Resumes one byte on, not after the claimed length, because a real frame may begin inside the
    // false one.
    if (!wellFormed) {
      ++at;
      continue;
    }
    payloads.emplace_back(payload);
    at = tail + 4;
  }
  pending.erase(0, at);
  return payloads;
}

std::string NavigationMessage(const Epoch& e) {
  const Vector3 position = Ecef(e.where.latitude, e.where.longitude, e.where.altitude);
  const Vector3 velocity = e.fix == FixKind::None ? Vector3{0, 0, 0} : EcefVelocity(e.where);
  const GpsTime t = ToGpsTime(e.unixMs);
  // Mode 1: 3 = 2D (three satellites), 4 = 3D (more), bit 7 = DGPS corrections used.
  const int mode = e.fix == FixKind::ThreeD ? 4 : e.fix == FixKind::TwoD ? 3 : 0;
  Payload p(kNavigationId);
  // Without a fix the position is sent as zeros, as is the velocity above, whatever the epoch's
  // location holds.
  if (e.fix == FixKind::None) {
    p.U32(0).U32(0).U32(0);
  } else {
    p.U32(std::llround(position.x)).U32(std::llround(position.y)).U32(std::llround(position.z));
  }
  // Velocity is sent in eighths of a metre per second, so 1.5 m/s goes out as 12.
  p.U16(std::llround(velocity.x * 8)).U16(std::llround(velocity.y * 8)).U16(std::llround(velocity.z * 8));
  // HDOP is sent in fifths and capped to fit its byte: 1.2 becomes 6, while 60 would be 300 and
  // becomes 255.
  p.U8(mode | (e.differential ? 0x80 : 0)).U8(std::min(255LL, std::llround(e.dop.hdop * 5))).U8(0);
  // The week goes out modulo 1024: week 2300 is sent as 252.
  p.U16(t.week % 1024).U32(t.towHundredths).U8(static_cast<long long>(e.used.size()));
  for (std::size_t i = 0; i < 12; ++i) p.U8(i < e.used.size() ? e.used[i] : 0);
  return p.Take();
}

std::string TrackerMessage(const Epoch& e) {
  const GpsTime t = ToGpsTime(e.unixMs);
  Payload p(kTrackerId);
  p.U16(t.week % 1024).U32(t.towHundredths).U8(12);
  for (std::size_t i = 0; i < 12; ++i) {
    if (i >= e.inView.size()) {
      // An empty channel must fill the same 15 bytes as a used one (1 + 1 + 1 + 2 + 10), so that
      // later channels keep their offsets.
      for (int k = 0; k < 15; ++k) p.U8(0);
      continue;
    }
    const SatelliteView& sat = e.inView[i];
    // Scaled to fit one byte each: azimuth 359 becomes 239 and elevation 90 becomes 180.
    p.U8(sat.prn).U8(std::lround(sat.azimuth / 1.5)).U8(sat.elevation * 2);
    p.U16(sat.Tracked() ? kTrackedState : 0);
    for (int k = 0; k < 10; ++k) p.U8(sat.Tracked() ? sat.snr : 0);
  }
  return p.Take();
}

std::optional<SwitchToNmea> ParseSwitchToNmea(std::string_view payload) {
  if (payload.size() < 24 || std::uint8_t(payload[0]) != kSwitchToNmeaId) return std::nullopt;
  SwitchToNmea order;
  // Rates sit at payload bytes 2, 4, 6 and so on; the byte after each one is skipped.
  for (int m = 0; m < kNmeaMessageCount; ++m) order.rates[std::size_t(m)] = std::uint8_t(payload[std::size_t(2 + 2 * m)]);
  const std::size_t end = payload.size();
  // Read from the end so that longer payloads work too: 0x96 0x00 gives 38400. An unsupported rate
  // rejects the whole order, rates included.
  order.baudRate = (std::uint32_t(std::uint8_t(payload[end - 2])) << 8) | std::uint8_t(payload[end - 1]);
  if (!IsSupportedBaud(order.baudRate)) return std::nullopt;
  return order;
}

}  // namespace sim
