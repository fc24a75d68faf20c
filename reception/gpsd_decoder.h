// The decoder of gpsd's reports: one line of gpsd's JSON protocol (an
// object whose "class" names it) into a plain value of the receiver model,
// without windows, the store or the clock. A member the report leaves out,
// or gives as a value of another kind or beyond its range, is absent;
// whoever applies the value decides what an absent member means.
//
// Read: VERSION (gpsd's greeting on every connection), TPV (time, position,
// velocity: gpsd's fix), SKY (its satellites and dilutions of precision)
// and GST (the receiver's error estimates). gpsd's own 95% figures (eph,
// epv, epx, ...) are not the receiver's estimates and are left out.
#pragma once
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "reception/receiver_model.h"
#include "reception/sky_view.h"

namespace gpsd {

struct Greeting {
  friend bool operator==(const Greeting&, const Greeting&) = default;
};

struct Tpv {
  // 0 no mode seen yet, 1 no fix, 2 2D, 3 3D.
  int mode = 0;
  // "status" 2: the fix is differential.
  bool dgps = false;
  // Time and date from "time" (ISO 8601, UTC), the place from "lat" and
  // "lon" (degrees, seven decimals of minutes), speed ("speed", m/s) in
  // knots and course ("track").
  reception::Navigation navigation{};
  // Metres above mean sea level: "altMSL", or "alt", which older gpsd
  // reports in its place.
  std::optional<double> altitude{};
  friend bool operator==(const Tpv&, const Tpv&) = default;
};

struct Sky {
  reception::Dops dops{};
  // Every satellite on every signal listed ("satellites", at most
  // gnss::SkyView::kMaxSignals); absent when the report lists none, as a
  // report of the dilutions alone.
  std::optional<std::vector<gnss::SatelliteSignal>> satellites{};
  // Those listed "used", each once.
  std::vector<gnss::UsedSatellite> used{};
  friend bool operator==(const Sky&, const Sky&) = default;
};

// A report of another class, read no further.
struct OtherReport {
  friend bool operator==(const OtherReport&, const OtherReport&) = default;
};

// GST's standard deviations of latitude, longitude and altitude ("lat",
// "lon", "alt") in the model's error estimates.
using Report = std::variant<Greeting, Tpv, Sky, reception::ErrorEstimates, OtherReport>;

// The report `line` holds; nothing when the line is not one (not a JSON
// object, or without a "class" string).
std::optional<Report> DecodeReport(std::wstring_view line);

}  // namespace gpsd
