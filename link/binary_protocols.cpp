#include "link/binary_protocols.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

using Bytes = std::span<const BYTE>;

constexpr BYTE kDle = 0x10;
constexpr BYTE kEtx = 0x03;

// Each returns the size of the whole frame that starts at bytes[0], or 0
// when none does (or it is not complete).
using FrameAt = std::size_t (*)(Bytes bytes);

std::uint32_t Little(Bytes bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + std::size_t(i)];
  return value;
}

bool StartsWith(Bytes bytes, std::initializer_list<BYTE> sync) {
  if (bytes.size() < sync.size()) return false;
  std::size_t i = 0;
  for (const BYTE byte : sync) {
    if (bytes[i++] != byte) return false;
  }
  return true;
}

// DLE, id, data with every DLE doubled, DLE, ETX: Trimble's TSIP, and
// Garmin's binary protocol, whose data is a length, the payload and a
// checksum. `data` gets the data unstuffed.
std::size_t DleFrameAt(Bytes bytes, std::vector<BYTE>* data) {
  if (bytes.size() < 4 || bytes[0] != kDle || bytes[1] == kDle || bytes[1] == kEtx) return 0;
  for (std::size_t i = 2; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != kDle) {
      if (data) data->push_back(bytes[i]);
      continue;
    }
    if (bytes[i + 1] == kEtx) return i + 2;
    if (bytes[i + 1] != kDle) return 0;  // a lone DLE inside a frame
    if (data) data->push_back(kDle);
    ++i;
  }
  return 0;
}

std::size_t TsipAt(Bytes bytes) { return DleFrameAt(bytes, nullptr); }

// The sum of id, length, payload and checksum is 0.
std::size_t GarminAt(Bytes bytes) {
  std::vector<BYTE> data;
  const std::size_t size = DleFrameAt(bytes, &data);
  if (size == 0 || data.size() < 2 || data[0] != data.size() - 2) return 0;
  BYTE sum = bytes[1];
  for (const BYTE byte : data) sum = BYTE(sum + byte);
  return sum == 0 ? size : 0;
}

// "@@", two letters, the data, the exclusive or of the bytes after "@@", CR
// LF. The length depends on the message, so every CR LF is tried.
std::size_t OncoreAt(Bytes bytes) {
  constexpr std::size_t kLongest = 512;
  if (bytes.size() < 7 || bytes[0] != '@' || bytes[1] != '@') return 0;
  const auto letter = [](BYTE c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(bytes[2]) || !letter(bytes[3])) return 0;
  BYTE sum = bytes[2] ^ bytes[3];
  for (std::size_t end = 4; end + 2 < bytes.size() && end < kLongest; ++end) {
    if (bytes[end] == sum && bytes[end + 1] == '\r' && bytes[end + 2] == '\n') return end + 3;
    sum ^= bytes[end];
  }
  return 0;
}

// Two characters of id, three upper-case hex digits of length, the body,
// whose last byte is the checksum of all before it (each byte folded in by
// an exclusive or, then a rotation left by two bits).
std::size_t GreisAt(Bytes bytes) {
  if (bytes.size() < 5) return 0;
  const auto idCharacter = [](BYTE c) { return c >= '0' && c <= '~'; };
  if (!idCharacter(bytes[0]) || !idCharacter(bytes[1])) return 0;
  std::size_t length = 0;
  for (std::size_t i = 2; i < 5; ++i) {
    const BYTE c = bytes[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return 0;
    length = length * 16 + std::size_t(digit);
  }
  const std::size_t size = 5 + length;
  if (length == 0 || bytes.size() < size) return 0;
  BYTE sum = 0;
  for (std::size_t i = 0; i + 1 < size; ++i) {
    const BYTE folded = sum ^ bytes[i];
    sum = BYTE(folded << 2 | folded >> 6);
  }
  return bytes[size - 1] == sum ? size : 0;
}

// A0 A1, a big-endian payload length, the payload, its exclusive or, CR LF.
std::size_t SkyTraqAt(Bytes bytes) {
  if (!StartsWith(bytes, {0xA0, 0xA1}) || bytes.size() < 4) return 0;
  const std::size_t length = std::size_t(bytes[2]) << 8 | bytes[3];
  const std::size_t size = length + 7;
  if (length == 0 || bytes.size() < size) return 0;
  BYTE sum = 0;
  for (std::size_t i = 4; i < 4 + length; ++i) sum ^= bytes[i];
  return bytes[4 + length] == sum && bytes[5 + length] == '\r' && bytes[6 + length] == '\n' ? size : 0;
}

// 16-bit little-endian words: 0x81FF, id, data word count, flags, header
// checksum (the five words sum to 0); then the data words and their
// checksum word.
std::size_t ZodiacAt(Bytes bytes) {
  if (!StartsWith(bytes, {0xFF, 0x81}) || bytes.size() < 10) return 0;
  std::uint32_t sum = 0;
  for (std::size_t word = 0; word < 5; ++word) sum += Little(bytes, 2 * word, 2);
  if ((sum & 0xFFFF) != 0) return 0;
  const std::size_t words = Little(bytes, 4, 2);
  const std::size_t size = 10 + (words > 0 ? 2 * words + 2 : 0);
  return bytes.size() >= size ? size : 0;
}

// 02 99 66, id, a little-endian length of the rest from itself to the ETX.
std::size_t NavcomAt(Bytes bytes) {
  if (!StartsWith(bytes, {0x02, 0x99, 0x66}) || bytes.size() < 6) return 0;
  const std::size_t size = 4 + Little(bytes, 4, 2);
  return size > 6 && bytes.size() >= size && bytes[size - 1] == kEtx ? size : 0;
}

// SOH, id, the id's complement, a data length, the data, a 16-bit checksum.
std::size_t SuperStarAt(Bytes bytes) {
  if (bytes.size() < 4 || bytes[0] != 0x01 || BYTE(bytes[1] ^ bytes[2]) != 0xFF) return 0;
  const std::size_t size = 6 + std::size_t(bytes[3]);
  return bytes.size() >= size ? size : 0;
}

// "PSGG", a 16-bit id, a 16-bit count of 32-bit data words, the words, a
// 32-bit checksum.
std::size_t GeoStarAt(Bytes bytes) {
  if (!StartsWith(bytes, {'P', 'S', 'G', 'G'}) || bytes.size() < 8) return 0;
  const std::size_t size = 12 + 4 * std::size_t(Little(bytes, 6, 2));
  return bytes.size() >= size ? size : 0;
}

// "<!", a header and the payload, ">": one message ends right where the next
// one's "<!" begins.
std::size_t ITalkAt(Bytes bytes) {
  constexpr std::size_t kShortest = 10;
  if (!StartsWith(bytes, {'<', '!'})) return 0;
  for (std::size_t next = kShortest; next + 1 < bytes.size(); ++next) {
    if (bytes[next] == '<' && bytes[next + 1] == '!') return bytes[next - 1] == '>' ? next : 0;
  }
  return 0;
}

struct Protocol {
  const char* name;
  FrameAt frameAt;
};

// Garmin's frames are TSIP frames too: the stricter first.
constexpr Protocol kProtocols[] = {
    {"Garmin binary", GarminAt},  {"Trimble TSIP", TsipAt},    {"Motorola Oncore", OncoreAt},
    {"Javad GREIS", GreisAt},     {"SkyTraq binary", SkyTraqAt}, {"Zodiac binary", ZodiacAt},
    {"NavCom binary", NavcomAt},  {"SuperStar II", SuperStarAt}, {"GeoStar binary", GeoStarAt},
    {"Fastrax iTalk", ITalkAt},
};

bool FramesInARow(Bytes bytes, FrameAt frameAt) {
  for (std::size_t start = 0; start < bytes.size(); ++start) {
    std::size_t at = start;
    int frames = 0;
    while (std::size_t size = frameAt(bytes.subspan(at))) {
      if (++frames == kFramesInARow) return true;
      at += size;
    }
  }
  return false;
}

}  // namespace

const char* RecogniseBinaryProtocol(std::span<const BYTE> bytes) {
  for (const Protocol& protocol : kProtocols) {
    if (FramesInARow(bytes, protocol.frameAt)) return protocol.name;
  }
  return nullptr;
}
