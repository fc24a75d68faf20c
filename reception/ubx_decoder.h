// The UBX decoder: the payload of one u-blox navigation message into a plain
// value of the receiver model, without windows, the store or the clock. A
// part the message does not carry, or marks as not valid, is absent; the
// code that applies the value decides what that means (ubx_dispatch.cpp).
// A payload too short for its message decodes to nothing.
//
// u-blox 8 and later send NAV-PVT (all of a solution), NAV-DOP, NAV-SAT (a
// satellite each) and NAV-SIG (a signal each); u-blox 4 to 7 the solution in
// pieces: NAV-SOL (fix, and the position and velocity as earth-centred
// coordinates), NAV-POSLLH, NAV-VELNED, NAV-TIMEUTC or NAV-TIMEGPS, and
// NAV-SVINFO for the sky.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/base/win_types.h"
#include "reception/receiver_model.h"
#include "reception/sky_view.h"

namespace ubx {

// Message ids of the NAV class.
inline constexpr BYTE kNavPosLlh = 0x02;
inline constexpr BYTE kNavDop = 0x04;
inline constexpr BYTE kNavSol = 0x06;
inline constexpr BYTE kNavPvt = 0x07;
inline constexpr BYTE kNavVelNed = 0x12;
inline constexpr BYTE kNavTimeGps = 0x20;
inline constexpr BYTE kNavTimeUtc = 0x21;
inline constexpr BYTE kNavSvInfo = 0x30;
inline constexpr BYTE kNavSat = 0x35;
inline constexpr BYTE kNavSig = 0x43;

// A fix as NMEA's GSA states it (fix_text.h): 1 none, 2 2D, 3 3D.
struct Fix {
  int type = 1;
  bool differential = false;  // corrections applied (shown as DGPS)
  friend bool operator==(const Fix&, const Fix&) = default;
};

struct Place {
  reception::Axis latitude{}, longitude{};
  friend bool operator==(const Place&, const Place&) = default;
};

// GPS time of week of the epoch a message belongs to, in milliseconds.
using TimeOfWeek = std::uint32_t;

// NAV-PVT. Time and date when the receiver marks them valid; place,
// altitude and motion only with a fix.
struct NavPvt {
  TimeOfWeek iTow = 0;
  Fix fix{};
  reception::Navigation navigation{};
  std::optional<double> altitude{};  // metres above mean sea level
  std::optional<float> pdop{};
  std::optional<double> horizontalAccuracy{}, verticalAccuracy{};  // metres
  friend bool operator==(const NavPvt&, const NavPvt&) = default;
};

// NAV-SOL. The place and motion computed from its earth-centred position and
// velocity (WGS 84), only with a fix.
struct NavSol {
  TimeOfWeek iTow = 0;
  Fix fix{};
  std::optional<Place> place{};
  reception::Motion motion{};
  std::optional<float> pdop{};
  friend bool operator==(const NavSol&, const NavSol&) = default;
};

// NAV-POSLLH: it says nothing of the fix.
struct NavPosLlh {
  TimeOfWeek iTow = 0;
  Place place{};
  double altitude = 0;  // metres above mean sea level
  double horizontalAccuracy = 0, verticalAccuracy = 0;  // metres
  friend bool operator==(const NavPosLlh&, const NavPosLlh&) = default;
};

// NAV-VELNED: it says nothing of the fix.
struct NavVelNed {
  TimeOfWeek iTow = 0;
  reception::Motion motion{};
  friend bool operator==(const NavVelNed&, const NavVelNed&) = default;
};

// NAV-TIMEUTC, or NAV-TIMEGPS turned into UTC by its leap seconds.
struct NavTime {
  TimeOfWeek iTow = 0;
  std::optional<reception::UtcTime> time{};
  std::optional<reception::UtcDate> date{};
  friend bool operator==(const NavTime&, const NavTime&) = default;
};

struct NavDop {
  TimeOfWeek iTow = 0;
  reception::Dops dops{};
  friend bool operator==(const NavDop&, const NavDop&) = default;
};

// NAV-SAT, NAV-SVINFO or NAV-SIG: every satellite (or signal) the message
// lists, numbered within its system, and those used in the fix. Satellites of
// systems the receiver model has none for (IMES) and unknown ones (a
// GLONASS slot not yet known) are left out.
struct SkyReport {
  TimeOfWeek iTow = 0;
  std::vector<gnss::SatelliteSignal> listed{};
  std::vector<gnss::UsedSatellite> used{};
};

std::optional<NavPvt> DecodeNavPvt(std::span<const BYTE> payload);
std::optional<NavSol> DecodeNavSol(std::span<const BYTE> payload);
std::optional<NavPosLlh> DecodeNavPosLlh(std::span<const BYTE> payload);
std::optional<NavVelNed> DecodeNavVelNed(std::span<const BYTE> payload);
std::optional<NavTime> DecodeNavTimeUtc(std::span<const BYTE> payload);
std::optional<NavTime> DecodeNavTimeGps(std::span<const BYTE> payload);
std::optional<NavDop> DecodeNavDop(std::span<const BYTE> payload);
// A payload that lists more entries than it holds decodes to nothing.
std::optional<SkyReport> DecodeNavSat(std::span<const BYTE> payload);
std::optional<SkyReport> DecodeNavSvInfo(std::span<const BYTE> payload);
std::optional<SkyReport> DecodeNavSig(std::span<const BYTE> payload);

// The satellite of a NAV-SAT or NAV-SIG gnssId and svId, and of a NAV-SVINFO
// svid (one numbering for all systems: GPS 1-32, BeiDou 33-64 and 159-163,
// GLONASS 65-96, SBAS 120-158, QZSS 193-202, Galileo 211-246); system kNone
// where the model has no satellite for it.
gnss::SatelliteId SatelliteOf(int gnssId, int svId);
gnss::SatelliteId SatelliteOfSvInfo(int svid);

}  // namespace ubx
