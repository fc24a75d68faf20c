// NMEA text as the receiver writes and reads it: checksums, sentence framing,
// coordinate fields, and the check of an incoming command sentence.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// Exclusive-or of the bytes of `body` (the text between "$" and "*").
std::uint8_t NmeaChecksum(std::string_view body);

// "$" + body + "*HH" + CR LF, with the checksum in upper-case hex.
std::string NmeaSentence(std::string_view body);

// A reply line without checksum: text + CR LF.
std::string TextLine(std::string_view text);

// Latitude as "ddmm.mmmm" and longitude as "dddmm.mmmm" (absolute values),
// with the hemisphere letter.
std::string LatitudeField(double degrees);
std::string LongitudeField(double degrees);

// A received command line: "$BODY*HH" with a matching checksum (hex in either
// case). Returns the comma-separated fields of BODY, the tag first, or nothing
// when the line is malformed.
std::optional<std::vector<std::string>> ParseCommand(std::string_view line);

}  // namespace sim
