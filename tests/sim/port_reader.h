// Reads a simulated device the way the program does: 50-byte reads with the
// port's time-outs, on the virtual clock.
#pragma once
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/serial/serial_device.h"

namespace simtest {

inline COMMTIMEOUTS PortTimeouts() {
  COMMTIMEOUTS t;
  t.ReadIntervalTimeout = 20;
  t.ReadTotalTimeoutMultiplier = 15;
  t.ReadTotalTimeoutConstant = 1000;
  return t;
}

// Everything the device delivers until the clock reaches now + ms.
inline std::string ReadFor(platform::SerialDevice& device, platform::Millis ms) {
  const platform::Millis end = platform::Clock::Now() + ms;
  std::string text;
  BYTE buffer[50];
  while (platform::Clock::Now() < end) {
    const int n = device.Read(buffer, 50, PortTimeouts());
    if (n < 0) break;
    text.append(reinterpret_cast<const char*>(buffer), std::size_t(n));
  }
  return text;
}

// A command as the program sends it: the text, CR, LF and a zero byte.
inline bool Send(platform::SerialDevice& device, const std::string& sentence) {
  const std::string bytes = sentence + std::string("\r\n\0", 3);
  return device.Write(reinterpret_cast<const BYTE*>(bytes.data()), int(bytes.size()), COMMTIMEOUTS{});
}

inline DCB AtBaud(DWORD baud) {
  DCB dcb;
  dcb.BaudRate = baud;
  dcb.ByteSize = 8;
  return dcb;
}

// Complete CR LF lines of a stream (a partial first or last line is dropped).
inline std::vector<std::string> Lines(const std::string& stream) {
  std::vector<std::string> lines;
  std::size_t from = stream.find('$');
  while (from != std::string::npos) {
    const std::size_t end = stream.find("\r\n", from);
    if (end == std::string::npos) break;
    lines.push_back(stream.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// "$BODY*HH" with HH the upper-case hex exclusive-or of BODY.
inline bool HasValidChecksum(const std::string& line) {
  const std::size_t star = line.rfind('*');
  if (line.empty() || line[0] != '$' || star == std::string::npos || star + 3 != line.size()) return false;
  unsigned sum = 0;
  for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
  static const char* const kHex = "0123456789ABCDEF";
  return line[star + 1] == kHex[sum >> 4] && line[star + 2] == kHex[sum & 15];
}

// The comma-separated fields of a sentence (checksum cut off), tag first.
inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  const std::string body = line.substr(1, line.rfind('*') - 1);
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = body.find(',', from);
    fields.push_back(body.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) return fields;
    from = comma + 1;
  }
}

inline std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& line : lines)
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

}  // namespace simtest
