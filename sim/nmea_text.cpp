/*
 * Frames outgoing sentences, formats coordinates and checks incoming commands. NmeaChecksum serves
 * both directions, so what NmeaSentence writes, less its CR LF, passes ParseCommand. Nothing is
 * kept between calls.
 */
#include "sim/nmea_text.h"

#include <cmath>
#include <cstdio>

namespace sim {

std::uint8_t NmeaChecksum(std::string_view body) {
  std::uint8_t sum = 0;
  for (char c : body) sum ^= std::uint8_t(c);
  return sum;
}

std::string NmeaSentence(std::string_view body) {
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", NmeaChecksum(body));
  return "$" + std::string(body) + tail;
}

std::string TextLine(std::string_view text) { return std::string(text) + "\r\n"; }

namespace {

// Whole degrees and minutes to 4 decimals, rounded as one number so that
// 59.99995 minutes carries into the degrees instead of printing "60.0000".
std::string DegreesMinutes(double degrees, int degreeDigits, char positive, char negative) {
  // 27.4698 degrees become 16481880 units, which split into 27 whole degrees and 281880 left over,
  // printed as 28 and 1880: "2728.1880".
  const long long tenThousandths = std::llround(std::fabs(degrees) * 60.0 * 10000.0);
  const long long whole = tenThousandths / 600000;
  const long long rest = tenThousandths % 600000;
  char text[32];
  std::snprintf(text, sizeof text, "%0*lld%02lld.%04lld,%c", degreeDigits, whole, rest / 10000, rest % 10000,
                degrees < 0 ? negative : positive);
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string LatitudeField(double degrees) { return DegreesMinutes(degrees, 2, 'N', 'S'); }

std::string LongitudeField(double degrees) { return DegreesMinutes(degrees, 3, 'E', 'W'); }

std::optional<std::vector<std::string>> ParseCommand(std::string_view line) {
  const std::size_t star = line.rfind('*');
  // The star must have exactly two characters after it, so the reads below stay in range and a
  // line that still has its CR LF is refused.
  if (line.size() < 4 || line.front() != '$' || star == std::string_view::npos || star + 3 != line.size())
    return std::nullopt;
  const int high = HexValue(line[star + 1]);
  const int low = HexValue(line[star + 2]);
  const std::string_view body = line.substr(1, star - 1);
  if (high < 0 || low < 0 || NmeaChecksum(body) != std::uint8_t(high * 16 + low)) return std::nullopt;
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = body.find(',', from);
    // At the last field comma is npos and substr stops at the end of the body. Empty fields are
    // kept, so "A,,B" gives three, and even an empty body gives one.
    fields.emplace_back(body.substr(from, comma - from));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return fields;
}

}  // namespace sim
