/*
 * Writes one epoch as NMEA sentences. NmeaEpochText converts the time once, then asks each builder
 * whose message is due for its text and joins the results in a fixed order. A builder makes a body
 * without "$" or checksum and lets NmeaSentence frame it. Without a fix, the position, speed and
 * course fields are left empty but keep their commas, so a reader that counts fields finds the
 * same layout.
 */
#include "sim/nmea_output.h"

#include <algorithm>
#include <cstdio>

#include "sim/nmea_text.h"

namespace sim {
namespace {

constexpr double kKnotsPerMetrePerSecond = 1.0 / 0.514444;
constexpr double kGeoidSeparation = 23.7;

// A body must fit in 159 characters; anything longer is cut.
std::string Format(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string TimeField(const UtcTime& t) {
  return Format("%02d%02d%02d.%03d", t.hour, t.minute, t.second, t.millisecond);
}

std::string DateField(const UtcTime& t) { return Format("%02d%02d%02d", t.day, t.month, t.year % 100); }

// Four fields, as each half brings its own hemisphere letter: "2728.1880,S,15301.5060,E".
std::string Position(const Epoch& e) { return LatitudeField(e.where.latitude) + "," + LongitudeField(e.where.longitude); }

bool Fixed(const Epoch& e) { return e.fix != FixKind::None; }

// NMEA 2.3 mode indicator: autonomous, differential, or not valid.
char ModeLetter(const Epoch& e) { return !Fixed(e) ? 'N' : e.differential ? 'D' : 'A'; }

std::string Gga(const Epoch& e, const UtcTime& t) {
  if (!Fixed(e)) return NmeaSentence("GPGGA," + TimeField(t) + ",,,,,0,00,,,M,,M,,0000");
  return NmeaSentence(Format("GPGGA,%s,%s,%d,%02d,%.1f,%.1f,M,%.1f,M,,0000", TimeField(t).c_str(),
                             Position(e).c_str(), e.differential ? 2 : 1, int(e.used.size()), e.dop.hdop,
                             e.where.altitude, kGeoidSeparation));
}

std::string Gll(const Epoch& e, const UtcTime& t) {
  if (!Fixed(e)) return NmeaSentence("GPGLL,,,,," + TimeField(t) + ",V,N");
  return NmeaSentence(Format("GPGLL,%s,%s,A,%c", Position(e).c_str(), TimeField(t).c_str(), ModeLetter(e)));
}

std::string Gsa(const Epoch& e) {
  const int mode = e.fix == FixKind::ThreeD ? 3 : e.fix == FixKind::TwoD ? 2 : 1;
  std::string body = Format("GPGSA,A,%d", mode);
  // The sentence has twelve satellite slots: with 7 in use, five stay empty, and a thirteenth is
  // not listed.
  for (std::size_t i = 0; i < 12; ++i) body += i < e.used.size() ? Format(",%02d", e.used[i]) : ",";
  body += Fixed(e) ? Format(",%.1f,%.1f,%.1f", e.dop.pdop, e.dop.hdop, e.dop.vdop) : ",,,";
  return NmeaSentence(body);
}

std::string GsvGroup(const Epoch& e) {
  const int count = int(e.inView.size());
  // Four satellites fit in a sentence, so 9 need (9 + 3) / 4 = 3. With none in view one sentence
  // still goes out, "GPGSV,1,1,00".
  const int sentences = std::max(1, (count + 3) / 4);
  std::string text;
  for (int s = 0; s < sentences; ++s) {
    std::string body = Format("GPGSV,%d,%d,%02d", sentences, s + 1, count);
    for (int i = s * 4; i < std::min(count, s * 4 + 4); ++i) {
      const SatelliteView& sat = e.inView[std::size_t(i)];
      body += Format(",%02d,%02d,%03d,", sat.prn, sat.elevation, sat.azimuth);
      // An untracked satellite keeps its comma with an empty signal field.
      if (sat.Tracked()) body += Format("%02d", sat.snr);
    }
    text += NmeaSentence(body);
  }
  return text;
}

std::string Rmc(const Epoch& e, const UtcTime& t) {
  if (!Fixed(e)) return NmeaSentence("GPRMC," + TimeField(t) + ",V,,,,,,," + DateField(t) + ",,,N");
  return NmeaSentence(Format("GPRMC,%s,A,%s,%.2f,%.2f,%s,,,%c", TimeField(t).c_str(), Position(e).c_str(),
                             e.where.speed * kKnotsPerMetrePerSecond, e.where.course, DateField(t).c_str(),
                             ModeLetter(e)));
}

std::string Vtg(const Epoch& e) {
  if (!Fixed(e)) return NmeaSentence("GPVTG,,T,,M,,N,,K,N");
  // Speed is held in metres per second: 10 gives 19.44 knots and 36.00 km/h.
  return NmeaSentence(Format("GPVTG,%.2f,T,,M,%.2f,N,%.2f,K,%c", e.where.course,
                             e.where.speed * kKnotsPerMetrePerSecond, e.where.speed * 3.6, ModeLetter(e)));
}

}  // namespace

std::string NmeaEpochText(const Epoch& epoch, const NmeaRates& rates, long long epochNumber) {
  // Rate 0 has to be tested first, since the remainder by 0 is undefined.
  const auto due = [&](NmeaMessage m) { return rates[m] > 0 && epochNumber % rates[m] == 0; };
  const UtcTime t = ToUtc(epoch.unixMs);
  std::string text;
  if (due(kGga)) text += Gga(epoch, t);
  if (due(kGll)) text += Gll(epoch, t);
  if (due(kGsa)) text += Gsa(epoch);
  if (due(kGsv)) text += GsvGroup(epoch);
  if (due(kRmc)) text += Rmc(epoch, t);
  if (due(kVtg)) text += Vtg(epoch);
  return text;
}

}  // namespace sim
