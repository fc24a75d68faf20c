#include "reception/nmea_decoder.h"

#include <array>
#include <cstddef>
#include <cwchar>
#include <initializer_list>
#include <iterator>

#include "platform/base/cstring.h"

namespace nmea {
namespace {

using reception::Axis;

// scanf's "%02d%02d%02d", as time and date are written: each target the
// scan reaches in turn.
void ReadTwoDigitTriple(std::wstring_view text, std::optional<int>& first, std::optional<int>& second,
                        std::optional<int>& third) {
  std::size_t at = 0;
  for (std::optional<int>* target : {&first, &second, &third}) {
    *target = ScanDecimal(text, at, 2);
    if (!*target) return;
  }
}

// scanf's "%f,%f" or "%f,%f,%f" into the targets it reaches.
void ReadFloats(std::wstring_view text, std::initializer_list<std::optional<float>*> targets) {
  // The C library reads up to a terminating zero; the fields are short.
  wchar_t small[64];
  std::wstring large;
  const wchar_t* copy = small;
  if (text.size() < std::size(small)) {
    text.copy(small, text.size());
    small[text.size()] = 0;
  } else {
    large = text;
    copy = large.c_str();
  }
  float read[3] = {};
  const int count = targets.size() == 2 ? ScanW(copy, L"%f,%f", &read[0], &read[1])
                                        : ScanW(copy, L"%f,%f,%f", &read[0], &read[1], &read[2]);
  int k = 0;
  for (std::optional<float>* target : targets) {
    if (k < count) *target = read[k];
    ++k;
  }
}

// Degrees and minutes of one axis from `at` (scanf's "%02d%02d" or
// "%03d%02d"), then "." and the minutes' fraction; the position after what
// was read, or npos where the reading stopped.
// Mended: the fraction is read with as many digits as it has, so a receiver
// writing five digits (u-blox, ST) is no longer cut off after the fourth
// (a longitude of 0), and a minutes field without fraction ("4807" or
// "4807.") is read too.
std::size_t ReadAngle(std::wstring_view text, std::size_t at, int degreeDigits, Axis& axis) {
  axis.degrees = ScanDecimal(text, at, degreeDigits);
  if (!axis.degrees) return std::wstring_view::npos;
  axis.minutes = ScanDecimal(text, at, 2);
  if (!axis.minutes) return std::wstring_view::npos;
  if (at < text.size() && text[at] == L'.') {
    for (++at; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
      if (axis.digits == Axis::kFractionDigits) continue;
      axis.fraction = axis.fraction * 10 + (text[at] - L'0');
      ++axis.digits;
    }
  }
  return at;
}

// One axis from `at` of an RMC's position fields: the angle, then "," and
// the hemisphere letter, whatever it is. The position after the letter, or
// npos where the reading stopped.
std::size_t ReadAxis(std::wstring_view text, std::size_t at, int degreeDigits, Axis& axis) {
  at = ReadAngle(text, at, degreeDigits, axis);
  if (at == std::wstring_view::npos || at + 1 >= text.size() || text[at] != L',') return std::wstring_view::npos;
  axis.hemisphere = text[at + 1];
  return at + 2;
}

// An axis of two fields, as GGA, GNS and GLL write it: the angle and the
// hemisphere letter. An axis without its letter is none.
Axis AxisOfFields(std::wstring_view angle, std::wstring_view hemisphere, int degreeDigits) {
  Axis axis;
  if (hemisphere.empty() || ReadAngle(angle, 0, degreeDigits, axis) == std::wstring_view::npos) return {};
  axis.hemisphere = hemisphere[0];
  return axis;
}

// The first fields of a sentence, to the end of the text; absent ones empty.
template <std::size_t N>
std::array<std::wstring_view, N + 1> FirstFields(std::wstring_view sentence) {
  std::array<std::wstring_view, N + 1> fields{};  // fields[0] unused: field 1 is the first
  Fields list(sentence, Fields::kToEnd);
  for (std::size_t i = 1; i <= N && list.Next(fields[i]); ++i) {
  }
  return fields;
}

reception::UtcTime TimeOfField(std::wstring_view field) {
  reception::UtcTime time;
  ReadTwoDigitTriple(field, time.hours, time.minutes, time.seconds);
  return time;
}

// A field that is a decimal number alone ("1.25", "-0.5", "3").
std::optional<double> ReadDecimal(std::wstring_view field) {
  std::size_t at = field.empty() || (field[0] != L'-' && field[0] != L'+') ? 0 : 1;
  int digits = 0;
  bool point = false;
  for (; at < field.size(); ++at) {
    if (field[at] >= L'0' && field[at] <= L'9') ++digits;
    else if (field[at] == L'.' && !point) point = true;
    else return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  return std::wcstod(std::wstring(field).c_str(), nullptr);
}

std::optional<int> HexDigit(std::wstring_view field) {
  if (field.size() != 1) return std::nullopt;
  const wchar_t digit = field[0];
  if (digit >= L'0' && digit <= L'9') return digit - L'0';
  if (digit >= L'A' && digit <= L'F') return digit - L'A' + 10;
  return std::nullopt;
}

}  // namespace

Gga DecodeGga(std::wstring_view sentence) {
  Gga gga;
  const auto first = FirstFields<5>(sentence);
  gga.time = TimeOfField(first[1]);
  gga.latitude = AxisOfFields(first[2], first[3], 2);
  gga.longitude = AxisOfFields(first[4], first[5], 3);
  Fields fields(sentence, Fields::kToEnd);
  std::wstring_view field;
  std::wstring_view altitude;
  for (int i = 1; i <= 10 && fields.Next(field); ++i) {
    if (i == 6) gga.quality = FirstChar(field);
    if (i == 9) altitude = field;
    // The altitude is the text between commas 9 and 10.
    if (i == 10 && !altitude.empty()) gga.altitude = std::wstring(altitude);
  }
  return gga;
}

Gns DecodeGns(std::wstring_view sentence) {
  const auto fields = FirstFields<9>(sentence);
  Gns gns;
  gns.time = TimeOfField(fields[1]);
  gns.latitude = AxisOfFields(fields[2], fields[3], 2);
  gns.longitude = AxisOfFields(fields[4], fields[5], 3);
  for (const wchar_t mode : fields[6]) {
    if (mode < L'A' || mode > L'Z') break;
    gns.modes += mode;
  }
  if (!fields[9].empty()) gns.altitude = std::wstring(fields[9]);
  return gns;
}

Gll DecodeGll(std::wstring_view sentence) {
  const auto fields = FirstFields<7>(sentence);
  Gll gll;
  gll.latitude = AxisOfFields(fields[1], fields[2], 2);
  gll.longitude = AxisOfFields(fields[3], fields[4], 3);
  gll.time = TimeOfField(fields[5]);
  gll.status = FirstChar(fields[6]);
  gll.mode = FirstChar(fields[7]);
  return gll;
}

Zda DecodeZda(std::wstring_view sentence) {
  const auto fields = FirstFields<4>(sentence);
  Zda zda;
  zda.time = TimeOfField(fields[1]);
  const Number day = ReadInt(fields[2]), month = ReadInt(fields[3]), year = ReadInt(fields[4]);
  // A date is whole or none.
  if (day && month && year && year->value >= 0) {
    zda.date = {day->value, month->value, year->value % 100};
  }
  return zda;
}

Gsa DecodeGsa(std::wstring_view sentence) {
  Gsa gsa;
  Fields fields(sentence, Fields::kToLastStar);
  std::wstring_view field;
  int i = 0;
  while (fields.Next(field)) {
    ++i;
    if (i == 1 && field.size() == 1) gsa.mode = field[0];
    if (i == 2) gsa.fixType = ReadInt(field);
    if (i >= 3 && i < 3 + Gsa::kSatellites) gsa.satellites[std::size_t(i - 3)] = ReadInt(field);
    if (i == 18) gsa.systemId = ReadInt(field);
  }
  if (i != 18) gsa.systemId.reset();

  const int star = int(sentence.rfind(L'*'));
  ReadFloats(Slice(sentence, WrappingComma(sentence, 15), star), {&gsa.dops.pdop, &gsa.dops.hdop, &gsa.dops.vdop});
  return gsa;
}

Gsv DecodeGsv(std::wstring_view sentence) {
  Gsv gsv;
  Fields fields(sentence, Fields::kToLastStar);
  std::wstring_view field;
  std::wstring_view last, beforeLast;
  while (fields.Next(field)) {
    beforeLast = last;
    last = field;
    const Number number = ReadInt(field);
    switch (++gsv.fields) {
      case 1: gsv.count = number; break;
      case 2: gsv.number = number; break;
      case 3: gsv.inView = number; break;
      default:
        gsv.rest.push_back(number);
        if (gsv.rest.size() == 4) {
          gsv.satellites.push_back({gsv.rest[0], gsv.rest[1], gsv.rest[2], gsv.rest[3]});
          gsv.rest.clear();
        }
    }
  }
  if (gsv.rest.size() == 1) gsv.signalId = HexDigit(last);
  if (gsv.rest.size() == 2) {
    // Quectel's: the signal id, then the system id.
    const std::optional<int> signal = HexDigit(beforeLast), system = HexDigit(last);
    if (signal && system) {
      gsv.signalId = signal;
      gsv.systemId = system;
    }
  }
  return gsv;
}

Rmc DecodeRmc(std::wstring_view sentence) {
  Rmc rmc;
  const auto fields = FirstFields<12>(sentence);
  rmc.status = FirstChar(fields[2]);
  rmc.mode = FirstChar(fields[12]);
  reception::Navigation& navigation = rmc.navigation;
  const int star = int(sentence.rfind(L'*'));
  const auto slice = [sentence](int open, int close) {
    return Slice(sentence, WrappingComma(sentence, open), close);
  };
  reception::UtcTime& time = navigation.time;
  ReadTwoDigitTriple(slice(1, star), time.hours, time.minutes, time.seconds);

  const std::wstring_view position = slice(3, WrappingComma(sentence, 7));
  const std::size_t afterLatitude = ReadAxis(position, 0, 2, navigation.latitude);
  if (afterLatitude < position.size() && position[afterLatitude] == L',') {
    ReadAxis(position, afterLatitude + 1, 3, navigation.longitude);
  }

  // Both fields empty: nothing to read.
  const std::wstring_view motion = slice(7, WrappingComma(sentence, 9));
  if (motion != L",") ReadFloats(motion, {&navigation.motion.speedKnots, &navigation.motion.course});

  reception::UtcDate& date = navigation.date;
  ReadTwoDigitTriple(slice(9, WrappingComma(sentence, 10)), date.day, date.month, date.year);
  return rmc;
}

reception::ErrorEstimates DecodeGst(std::wstring_view sentence) {
  reception::ErrorEstimates estimates;
  Fields fields(sentence, Fields::kToLastStar);
  std::wstring_view field;
  for (int i = 1; fields.Next(field); ++i) {
    if (i == 6) estimates.latitude = ReadDecimal(field);
    if (i == 7) estimates.longitude = ReadDecimal(field);
    if (i == 8) estimates.altitude = ReadDecimal(field);
  }
  return estimates;
}

}  // namespace nmea
