#include "reception/gpsd_decoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "reception/json_reader.h"

namespace gpsd {
namespace {

using gnss::System;
using json::Value;

using reception::AxisOfDegrees;
using reception::kKnotsPerMetrePerSecond;

std::optional<double> NumberIn(const Value& object, std::wstring_view name, double low, double high) {
  const Value* member = object.Find(name);
  const std::optional<double> number = member ? member->AsNumber() : std::nullopt;
  return number && *number >= low && *number <= high ? number : std::nullopt;
}

std::optional<double> NumberIn(const Value& object, std::wstring_view name) {
  return NumberIn(object, name, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
}

// The model keeps some figures as floats.
std::optional<float> FloatIn(const Value& object, std::wstring_view name, double low) {
  const std::optional<double> number = NumberIn(object, name, low, std::numeric_limits<float>::max());
  return number ? std::optional<float>(float(*number)) : std::nullopt;
}

// Rounded to the nearest whole number, a half to the even one.
std::optional<int> RoundedIn(const Value& object, std::wstring_view name, double low, double high) {
  const std::optional<double> number = NumberIn(object, name, low, high);
  return number ? std::optional<int>(int(std::nearbyint(*number))) : std::nullopt;
}

std::optional<int> WholeIn(const Value& object, std::wstring_view name, int low, int high) {
  const std::optional<double> number = NumberIn(object, name, low, high);
  return number && *number == std::floor(*number) ? std::optional<int>(int(*number)) : std::nullopt;
}

std::optional<int> Digits(std::wstring_view text, std::size_t at, std::size_t count, int low, int high) {
  if (text.size() < at + count) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
    value = value * 10 + (text[i] - L'0');
  }
  return value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

// "YYYY-MM-DDTHH:MM:SS", a fraction of a second, "Z". The time of day keeps
// its whole seconds, as NMEA's are shown.
void ReadTime(std::wstring_view text, reception::Navigation& navigation) {
  std::size_t end = 19;
  if (end < text.size() && text[end] == L'.') {
    for (++end; end < text.size() && text[end] >= L'0' && text[end] <= L'9';) ++end;
  }
  const auto year = Digits(text, 0, 4, 0, 9999), month = Digits(text, 5, 2, 1, 12), day = Digits(text, 8, 2, 1, 31);
  const auto hours = Digits(text, 11, 2, 0, 23), minutes = Digits(text, 14, 2, 0, 59), seconds = Digits(text, 17, 2, 0, 60);
  const bool separated = text.size() >= 19 && text[4] == L'-' && text[7] == L'-' && text[10] == L'T' &&
                         text[13] == L':' && text[16] == L':';
  if (!separated || !year || !month || !day || !hours || !minutes || !seconds || text.substr(end) != L"Z") return;
  navigation.date = {*day, *month, *year % 100};
  navigation.time = {*hours, *minutes, *seconds};
}

Tpv DecodeTpv(const Value& report) {
  Tpv tpv;
  tpv.mode = WholeIn(report, L"mode", 0, 3).value_or(0);
  tpv.dgps = WholeIn(report, L"status", 2, 2).has_value();
  reception::Navigation& navigation = tpv.navigation;
  if (const Value* time = report.Find(L"time"); time && time->AsString()) ReadTime(*time->AsString(), navigation);
  if (const auto lat = NumberIn(report, L"lat", -90, 90)) navigation.latitude = AxisOfDegrees(*lat, L'N', L'S');
  if (const auto lon = NumberIn(report, L"lon", -180, 180)) navigation.longitude = AxisOfDegrees(*lon, L'E', L'W');
  if (const auto speed = NumberIn(report, L"speed", 0, std::numeric_limits<float>::max() / 2)) {
    navigation.motion.speedKnots = float(*speed * kKnotsPerMetrePerSecond);
  }
  navigation.motion.course = FloatIn(report, L"track", 0);
  tpv.altitude = NumberIn(report, L"altMSL");
  if (!tpv.altitude) tpv.altitude = NumberIn(report, L"alt");
  return tpv;
}

System SystemOfGnssId(int id) {
  switch (id) {
    case 0: return System::kGps;
    case 1: return System::kSbas;
    case 2: return System::kGalileo;
    case 3: return System::kBeiDou;
    case 5: return System::kQzss;
    case 6: return System::kGlonass;
    case 7: return System::kNavIc;
    default: return System::kNone;  // 4: IMES, indoor transmitters
  }
}

// gpsd's number of a satellite ("PRN") is NMEA's; where that does not name
// the same satellite the number within its constellation is shown instead.
gnss::SatelliteSignal SignalOf(const Value& entry) {
  const std::optional<int> gnssId = WholeIn(entry, L"gnssid", 0, 255);
  const std::optional<int> svId = WholeIn(entry, L"svid", 1, 65535);
  const std::optional<int> prn = WholeIn(entry, L"PRN", 1, 65535);
  gnss::SatelliteSignal signal;
  if (gnssId) {
    const System system = SystemOfGnssId(*gnssId);
    const std::optional<int> number = svId ? svId : prn;
    if (system != System::kNone && number) signal.id = gnss::Identify(system, *number);
  } else if (prn) {
    signal.id = gnss::Identify(System::kNone, *prn);
  }
  signal.number = prn && gnss::Identify(signal.id.system, *prn) == signal.id ? *prn : signal.id.number;
  signal.elevation = RoundedIn(entry, L"el", -90, 90);
  signal.azimuth = RoundedIn(entry, L"az", 0, 360);
  signal.snr = RoundedIn(entry, L"ss", 0, std::numeric_limits<int>::max() / 2).value_or(0);
  signal.band = gnss::BandOfUbxSignal(signal.id.system, WholeIn(entry, L"sigid", 0, 255).value_or(0));
  return signal;
}

Sky DecodeSky(const Value& report) {
  Sky sky;
  sky.dops = {FloatIn(report, L"pdop", 0), FloatIn(report, L"hdop", 0), FloatIn(report, L"vdop", 0)};
  const Value* listed = report.Find(L"satellites");
  if (!listed || !listed->AsArray()) return sky;
  std::vector<gnss::SatelliteSignal>& kept = sky.satellites.emplace();
  for (const Value& entry : *listed->AsArray()) {
    if (kept.size() >= gnss::SkyView::kMaxSignals) break;
    if (entry.kind != Value::Kind::kObject) continue;
    const gnss::SatelliteSignal signal = SignalOf(entry);
    if (signal.id.system == System::kNone) continue;
    kept.push_back(signal);
    const Value* used = entry.Find(L"used");
    const bool known = std::any_of(sky.used.begin(), sky.used.end(), [&](const gnss::UsedSatellite& u) { return u.id == signal.id; });
    if (used && used->AsBoolean().value_or(false) && !known) sky.used.push_back({signal.id, signal.number});
  }
  return sky;
}

reception::ErrorEstimates DecodeGst(const Value& report) {
  reception::ErrorEstimates estimates;
  estimates.latitude = NumberIn(report, L"lat", 0, std::numeric_limits<double>::max());
  estimates.longitude = NumberIn(report, L"lon", 0, std::numeric_limits<double>::max());
  estimates.altitude = NumberIn(report, L"alt", 0, std::numeric_limits<double>::max());
  return estimates;
}

}  // namespace

std::optional<Report> DecodeReport(std::wstring_view line) {
  const std::optional<Value> report = json::Parse(line);
  const Value* name = report ? report->Find(L"class") : nullptr;
  const std::wstring* kind = name ? name->AsString() : nullptr;
  if (!kind) return std::nullopt;
  if (*kind == L"VERSION") return Greeting{};
  if (*kind == L"TPV") return DecodeTpv(*report);
  if (*kind == L"SKY") return DecodeSky(*report);
  if (*kind == L"GST") return DecodeGst(*report);
  return OtherReport{};
}

}  // namespace gpsd
