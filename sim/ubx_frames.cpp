#include "sim/ubx_frames.h"

#include <algorithm>
#include <iterator>

namespace sim {
namespace {

constexpr std::uint8_t kNavClass = 0x01;
// NAV messages whose payload starts with the epoch's time of week (not
// HPPOSLLH, RELPOSNED and the others that put a version first).
constexpr std::uint8_t kTimedNavIds[] = {0x01, 0x02, 0x03, 0x04, 0x06, 0x07, 0x11, 0x12,
                                         0x20, 0x21, 0x22, 0x26, 0x30, 0x35, 0x43, 0x61};

std::uint8_t Byte(std::string_view bytes, std::size_t at) { return std::uint8_t(bytes[at]); }

std::size_t PayloadLength(std::string_view frame) { return std::size_t(Byte(frame, 4)) | std::size_t(Byte(frame, 5)) << 8; }

// The checksum of class to payload: two bytes.
std::string Checksum(std::string_view classToPayload) {
  std::uint8_t a = 0, b = 0;
  for (const char c : classToPayload) {
    a = std::uint8_t(a + std::uint8_t(c));
    b = std::uint8_t(b + a);
  }
  return {char(a), char(b)};
}

}  // namespace

std::string UbxFrame(std::uint8_t messageClass, std::uint8_t id, std::string_view payload) {
  std::string frame = {char(0xB5), char(0x62), char(messageClass), char(id), char(payload.size() & 0xFF),
                       char(payload.size() >> 8 & 0xFF)};
  frame += payload;
  frame += Checksum(std::string_view(frame).substr(2));
  return frame;
}

std::size_t UbxFrameSize(std::string_view bytes) {
  if (bytes.size() < 8 || Byte(bytes, 0) != 0xB5 || Byte(bytes, 1) != 0x62) return 0;
  const std::size_t size = PayloadLength(bytes) + 8;
  if (bytes.size() < size) return 0;
  return Checksum(bytes.substr(2, size - 4)) == bytes.substr(size - 2, 2) ? size : 0;
}

std::optional<std::uint32_t> UbxEpochTime(std::string_view frame) {
  if (frame.size() < 10 || Byte(frame, 2) != kNavClass || PayloadLength(frame) < 4 ||
      std::find(std::begin(kTimedNavIds), std::end(kTimedNavIds), Byte(frame, 3)) == std::end(kTimedNavIds)) {
    return std::nullopt;
  }
  return std::uint32_t(Byte(frame, 6)) | std::uint32_t(Byte(frame, 7)) << 8 | std::uint32_t(Byte(frame, 8)) << 16 |
         std::uint32_t(Byte(frame, 9)) << 24;
}

}  // namespace sim
