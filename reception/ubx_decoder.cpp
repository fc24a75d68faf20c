#include "reception/ubx_decoder.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numbers>

namespace ubx {
namespace {

using gnss::Band;
using gnss::SatelliteId;
using gnss::System;

using reception::kKnotsPerMetrePerSecond;
constexpr std::int64_t kTenMillion = 10'000'000;

// Little-endian fields at a byte offset of the payload.
struct Fields {
  std::span<const BYTE> bytes;

  std::uint32_t U(std::size_t at, int size) const {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + std::size_t(i)];
    return value;
  }
  std::uint8_t U1(std::size_t at) const { return bytes[at]; }
  std::uint16_t U2(std::size_t at) const { return std::uint16_t(U(at, 2)); }
  std::uint32_t U4(std::size_t at) const { return U(at, 4); }
  std::int8_t I1(std::size_t at) const { return std::int8_t(bytes[at]); }
  std::int16_t I2(std::size_t at) const { return std::int16_t(U(at, 2)); }
  std::int32_t I4(std::size_t at) const { return std::int32_t(U(at, 4)); }
};

// A fix type as NAV-PVT and NAV-SOL number them: 0 none, 1 dead reckoning
// only, 2 2D, 3 3D, 4 GNSS with dead reckoning, 5 time only (a timing
// receiver on its surveyed place); `fixOk` clear: outside the receiver's
// masks, no fix to show.
Fix FixOf(int fixType, bool fixOk, bool differential) {
  int type = 1;
  if (fixOk && fixType == 2) type = 2;
  if (fixOk && fixType >= 3 && fixType <= 5) type = 3;
  return {type, type > 1 && differential};
}

Place PlaceOf(std::int64_t latitude, std::int64_t longitude) {
  return {reception::AxisOfDegrees(double(latitude) / double(kTenMillion), L'N', L'S'),
          reception::AxisOfDegrees(double(longitude) / double(kTenMillion), L'E', L'W')};
}

float Hundredths(std::uint16_t value) { return float(value) / 100.0f; }

float Knots(double metresPerSecond) { return float(metresPerSecond * kKnotsPerMetrePerSecond); }

// Degrees from north, clockwise, in [0, 360).
float Course(double degrees) {
  const double course = std::fmod(degrees, 360.0);
  return float(course < 0 ? course + 360.0 : course);
}

struct Geodetic {
  double latitude, longitude;  // radians
};

// WGS 84 latitude and longitude of an earth-centred position (Bowring's
// formula: well below a millimetre anywhere near the ground).
Geodetic FromEarthCentred(double x, double y, double z) {
  constexpr double a = 6378137.0;
  constexpr double f = 1 / 298.257223563;
  constexpr double b = a * (1 - f);
  constexpr double e2 = f * (2 - f);
  constexpr double ep2 = e2 / (1 - e2);
  const double p = std::hypot(x, y);
  const double theta = std::atan2(z * a, p * b);
  const double s = std::sin(theta), c = std::cos(theta);
  return {std::atan2(z + ep2 * b * s * s * s, p - e2 * a * c * c * c), std::atan2(y, x)};
}

std::int64_t TenMillionths(double radians) { return std::llround(radians * 180.0 / std::numbers::pi * double(kTenMillion)); }

// Speed and course over ground of an earth-centred velocity at a place.
reception::Motion MotionAt(const Geodetic& at, double vx, double vy, double vz) {
  const double sinLat = std::sin(at.latitude), cosLat = std::cos(at.latitude);
  const double sinLon = std::sin(at.longitude), cosLon = std::cos(at.longitude);
  const double east = -sinLon * vx + cosLon * vy;
  const double north = -sinLat * cosLon * vx - sinLat * sinLon * vy + cosLat * vz;
  return {Knots(std::hypot(east, north)), Course(std::atan2(east, north) * 180.0 / std::numbers::pi)};
}

// Elevation and azimuth in degrees, when they are in range (-91: not known).
std::optional<int> Elevation(int degrees) { return degrees >= -90 && degrees <= 90 ? std::optional(degrees) : std::nullopt; }
std::optional<int> Azimuth(int degrees) { return degrees >= 0 && degrees <= 360 ? std::optional(degrees) : std::nullopt; }

reception::UtcTime TimeOf(int hours, int minutes, int seconds) { return {hours, minutes, seconds}; }
reception::UtcDate DateOf(int year, int month, int day) { return {day, month, year % 100}; }

// The civil date of a day counted from 1970-01-01.
reception::UtcDate DateOfDay(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
  const int day = int(dayOfYear - (153 * shifted + 2) / 5 + 1);
  const int month = int(shifted < 10 ? shifted + 3 : shifted - 9);
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return DateOf(int(year), month, day);
}

void AddSignal(SkyReport& report, const SatelliteId& id, int snr, std::optional<int> elevation,
               std::optional<int> azimuth, Band band, bool used) {
  if (id.system == System::kNone) return;
  report.listed.push_back({id, id.number, elevation, azimuth, snr, band});
  if (used) report.used.push_back({id, id.number});
}

// A sky message: the time of week, at `countAt` the number of entries, and
// from byte 8 on that many of `size` bytes, each taken by `take`.
template <class Take>
std::optional<SkyReport> DecodeEntries(std::span<const BYTE> payload, std::size_t countAt, std::size_t size, Take take) {
  constexpr std::size_t kFirst = 8;
  if (payload.size() < kFirst) return std::nullopt;
  const Fields f{payload};
  const std::size_t count = f.U1(countAt);
  if (payload.size() < kFirst + count * size) return std::nullopt;
  SkyReport report;
  report.iTow = f.U4(0);
  for (std::size_t i = 0; i < count; ++i) take(f, kFirst + i * size, report);
  return report;
}

}  // namespace

std::optional<NavPvt> DecodeNavPvt(std::span<const BYTE> payload) {
  // u-blox 7 sends 84 bytes, later receivers 92: the same fields up to pDOP.
  if (payload.size() < 78) return std::nullopt;
  const Fields f{payload};
  NavPvt pvt;
  pvt.iTow = f.U4(0);
  const BYTE valid = f.U1(11);
  if (valid & 0x01) pvt.navigation.date = DateOf(f.U2(4), f.U1(6), f.U1(7));
  if (valid & 0x02) pvt.navigation.time = TimeOf(f.U1(8), f.U1(9), f.U1(10));
  const BYTE flags = f.U1(21);
  pvt.fix = FixOf(f.U1(20), flags & 0x01, flags & 0x02);
  pvt.pdop = Hundredths(f.U2(76));
  if (pvt.fix.type == 1) return pvt;
  const Place place = PlaceOf(f.I4(28), f.I4(24));
  pvt.navigation.latitude = place.latitude;
  pvt.navigation.longitude = place.longitude;
  pvt.altitude = f.I4(36) / 1000.0;
  pvt.horizontalAccuracy = f.U4(40) / 1000.0;
  pvt.verticalAccuracy = f.U4(44) / 1000.0;
  pvt.navigation.motion = {Knots(f.I4(60) / 1000.0), Course(f.I4(64) / 1e5)};
  return pvt;
}

std::optional<NavSol> DecodeNavSol(std::span<const BYTE> payload) {
  if (payload.size() < 52) return std::nullopt;
  const Fields f{payload};
  NavSol sol;
  sol.iTow = f.U4(0);
  const BYTE flags = f.U1(11);
  sol.fix = FixOf(f.U1(10), flags & 0x01, flags & 0x02);
  sol.pdop = Hundredths(f.U2(44));
  if (sol.fix.type == 1) return sol;
  const Geodetic at = FromEarthCentred(f.I4(12) / 100.0, f.I4(16) / 100.0, f.I4(20) / 100.0);
  sol.place = PlaceOf(TenMillionths(at.latitude), TenMillionths(at.longitude));
  sol.motion = MotionAt(at, f.I4(28) / 100.0, f.I4(32) / 100.0, f.I4(36) / 100.0);
  return sol;
}

std::optional<NavPosLlh> DecodeNavPosLlh(std::span<const BYTE> payload) {
  if (payload.size() < 28) return std::nullopt;
  const Fields f{payload};
  return NavPosLlh{f.U4(0), PlaceOf(f.I4(8), f.I4(4)), f.I4(16) / 1000.0, f.U4(20) / 1000.0, f.U4(24) / 1000.0};
}

std::optional<NavVelNed> DecodeNavVelNed(std::span<const BYTE> payload) {
  if (payload.size() < 36) return std::nullopt;
  const Fields f{payload};
  return NavVelNed{f.U4(0), {Knots(f.U4(20) / 100.0), Course(f.I4(24) / 1e5)}};
}

std::optional<NavTime> DecodeNavTimeUtc(std::span<const BYTE> payload) {
  if (payload.size() < 20) return std::nullopt;
  const Fields f{payload};
  NavTime time;
  time.iTow = f.U4(0);
  // Known once the time of week and the week are; UTC's leap seconds may
  // still be the receiver's default.
  if ((f.U1(19) & 0x03) == 0x03) {
    time.time = TimeOf(f.U1(16), f.U1(17), f.U1(18));
    time.date = DateOf(f.U2(12), f.U1(14), f.U1(15));
  }
  return time;
}

std::optional<NavTime> DecodeNavTimeGps(std::span<const BYTE> payload) {
  if (payload.size() < 16) return std::nullopt;
  const Fields f{payload};
  NavTime time;
  time.iTow = f.U4(0);
  if ((f.U1(11) & 0x03) != 0x03) return time;
  constexpr std::int64_t kGpsEpochDay = 3657;  // 1980-01-06
  constexpr std::int64_t kDay = 86400;
  const std::int64_t seconds = std::int64_t(f.I2(8)) * 7 * kDay + time.iTow / 1000 - f.I1(10);
  const std::int64_t ofDay = (seconds % kDay + kDay) % kDay;
  time.time = TimeOf(int(ofDay / 3600), int(ofDay / 60 % 60), int(ofDay % 60));
  time.date = DateOfDay(kGpsEpochDay + (seconds - ofDay) / kDay);
  return time;
}

std::optional<NavDop> DecodeNavDop(std::span<const BYTE> payload) {
  if (payload.size() < 18) return std::nullopt;
  const Fields f{payload};
  return NavDop{f.U4(0), {Hundredths(f.U2(6)), Hundredths(f.U2(12)), Hundredths(f.U2(10))}};
}

std::optional<SkyReport> DecodeNavSat(std::span<const BYTE> payload) {
  return DecodeEntries(payload, 5, 12, [](const Fields& f, std::size_t at, SkyReport& report) {
    const std::optional<int> elevation = Elevation(f.I1(at + 3));
    AddSignal(report, SatelliteOf(f.U1(at), f.U1(at + 1)), f.U1(at + 2), elevation,
              elevation ? Azimuth(f.I2(at + 4)) : std::nullopt, Band::kL1, f.U4(at + 8) & 0x08);
  });
}

std::optional<SkyReport> DecodeNavSvInfo(std::span<const BYTE> payload) {
  return DecodeEntries(payload, 4, 12, [](const Fields& f, std::size_t at, SkyReport& report) {
    const std::optional<int> elevation = Elevation(f.I1(at + 5));
    AddSignal(report, SatelliteOfSvInfo(f.U1(at + 1)), f.U1(at + 4), elevation,
              elevation ? Azimuth(f.I2(at + 6)) : std::nullopt, Band::kL1, f.U1(at + 2) & 0x01);
  });
}

std::optional<SkyReport> DecodeNavSig(std::span<const BYTE> payload) {
  return DecodeEntries(payload, 5, 16, [](const Fields& f, std::size_t at, SkyReport& report) {
    const SatelliteId id = SatelliteOf(f.U1(at), f.U1(at + 1));
    AddSignal(report, id, f.U1(at + 6), std::nullopt, std::nullopt, gnss::BandOfUbxSignal(id.system, f.U1(at + 2)),
              f.U2(at + 10) & 0x08);
  });
}

SatelliteId SatelliteOf(int gnssId, int svId) {
  constexpr System kSystems[] = {System::kGps,  System::kSbas,    System::kGalileo, System::kBeiDou,
                                 System::kNone, System::kQzss,    System::kGlonass, System::kNavIc};
  if (gnssId < 0 || gnssId >= int(std::size(kSystems)) || svId <= 0) return {};
  const System system = kSystems[gnssId];
  // A GLONASS satellite whose slot is not yet known is 255.
  if (system == System::kNone || (system == System::kGlonass && svId > 32)) return {};
  return {system, svId};
}

SatelliteId SatelliteOfSvInfo(int svid) {
  struct Range {
    int first, last;
    System system;
    int offset;
  };
  constexpr Range kRanges[] = {
      {1, 32, System::kGps, 0},        {33, 64, System::kBeiDou, 32},  {65, 96, System::kGlonass, 64},
      {120, 158, System::kSbas, 0},    {159, 163, System::kBeiDou, 158}, {193, 202, System::kQzss, 192},
      {211, 246, System::kGalileo, 210},
  };
  for (const Range& range : kRanges) {
    if (svid >= range.first && svid <= range.last) return {range.system, svid - range.offset};
  }
  return {};
}

}  // namespace ubx
