// The receiver model: what a receiver reports, in values that do not depend
// on the protocol it speaks. A decoder turns a sentence (or a frame) into
// these; the receiver state store keeps the latest (receiver_state.h), and
// the pages show them. A part the receiver did not report is absent; the page
// showing it decides what an absent part looks like (0, "N", ...).
#pragma once
#include <optional>

namespace reception {

// UTC time of day, two digits each as the receiver wrote them.
struct UtcTime {
  std::optional<int> hours{}, minutes{}, seconds{};
  friend bool operator==(const UtcTime&, const UtcTime&) = default;
};

// UTC date, two digits each; the year within its century.
struct UtcDate {
  std::optional<int> day{}, month{}, year{};
  friend bool operator==(const UtcDate&, const UtcDate&) = default;
};

// One axis of a position as NMEA writes it: whole degrees, whole minutes and
// the minutes' decimal fraction (`fraction` / 10^`digits`), and the
// hemisphere letter ('N'/'S', 'E'/'W', or whatever the receiver sent).
struct Axis {
  // More digits than this are below a millimetre; they are not kept.
  static constexpr int kFractionDigits = 9;

  std::optional<int> degrees{}, minutes{};
  long long fraction = 0;
  int digits = 0;
  std::optional<wchar_t> hemisphere{};
  friend bool operator==(const Axis&, const Axis&) = default;
};

// Decimal degrees (as other protocols than NMEA report them) as NMEA writes
// an axis: whole degrees, minutes and seven digits of their fraction (below
// a millimetre); `positive` or `negative` as the hemisphere.
inline constexpr int kDegreesMinuteDigits = 7;
Axis AxisOfDegrees(double degrees, wchar_t positive, wchar_t negative);

inline constexpr double kKnotsPerMetrePerSecond = 3600.0 / 1852.0;

// Speed over ground in knots and course over ground in degrees.
struct Motion {
  std::optional<float> speedKnots{}, course{};
  friend bool operator==(const Motion&, const Motion&) = default;
};

// Where the receiver is and when: what the Position page shows of it.
struct Navigation {
  UtcTime time{};
  Axis latitude{}, longitude{};
  Motion motion{};
  UtcDate date{};
  friend bool operator==(const Navigation&, const Navigation&) = default;
};

// Dilutions of precision.
struct Dops {
  std::optional<float> pdop{}, hdop{}, vdop{};
  friend bool operator==(const Dops&, const Dops&) = default;
};

// The receiver's own estimate of its position's error, in metres (one
// standard deviation): of latitude, longitude and altitude (NMEA's GST),
// and horizontal and vertical (u-blox NAV-PVT's accuracies).
struct ErrorEstimates {
  std::optional<double> latitude{}, longitude{}, altitude{};
  std::optional<double> horizontal{}, vertical{};

  // A GST (NMEA's, or gpsd's report of one) speaks for latitude, longitude
  // and altitude; what other protocols estimate (horizontal, vertical) stays.
  void TakeGst(const ErrorEstimates& gst) {
    latitude = gst.latitude;
    longitude = gst.longitude;
    altitude = gst.altitude;
  }
  friend bool operator==(const ErrorEstimates&, const ErrorEstimates&) = default;
};

}  // namespace reception
