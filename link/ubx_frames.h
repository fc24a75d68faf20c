// u-blox UBX frames: how they are found in the receiver's byte stream, where
// they can stand among NMEA lines, and what a message is called. A frame is
// 0xB5 0x62, class, id, a 16-bit little-endian payload length, the payload,
// and two Fletcher checksum bytes over class to payload; it counts only when
// they match.
#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace ubx {

inline constexpr BYTE kSync1 = 0xB5;
inline constexpr BYTE kSync2 = 0x62;
// Sync, class, id and length before the payload; the checksum after it.
inline constexpr std::size_t kHeaderSize = 6;
inline constexpr std::size_t kFrameOverhead = kHeaderSize + 2;

// Message classes the decoder reads.
inline constexpr BYTE kNav = 0x01;

// The 8-bit Fletcher checksum of the bytes from class to the payload's end.
std::array<BYTE, 2> Checksum(std::span<const BYTE> classToPayload);

// A whole frame's message: its class, id and payload.
struct Frame {
  BYTE messageClass = 0;
  BYTE id = 0;
  std::span<const BYTE> payload;
};

// The frame that starts at `bytes`' first byte when it is complete there
// and its checksum matches.
bool IsFrameAt(std::span<const BYTE> bytes);

// "NAV-PVT", "RXM-RAWX", ...; a message without a name of ours by its class
// and id in hex ("NAV-3F", "2A-01").
std::string MessageName(BYTE messageClass, BYTE id);

// Cuts a byte stream, read by read, into UBX frames and the bytes between
// them (the NMEA text of a receiver that mixes both), in the order they came.
// A frame split across reads is held until its last byte has come; bytes that
// only looked like the start of one (the checksum does not match) go on as
// the stream's other bytes, so nothing between frames is lost. Such a false
// start holds what follows it until as many bytes as its length says have
// come (at most 64 KiB): they come late, never lost, and a frame among them
// is still found.
class FrameSplitter {
 public:
  struct Piece {
    bool isFrame = false;
    std::span<const BYTE> bytes;  // a frame whole, sync to checksum
  };

  // The pieces completed by `count` more bytes; they stay valid until the
  // next Take or Clear.
  const std::vector<Piece>& Take(const BYTE* bytes, std::size_t count);
  // The pieces of the latest Take.
  const std::vector<Piece>& Pieces() const { return m_pieces; }
  // The start of a frame still waiting for its end.
  std::span<const BYTE> Held() const;
  // Forgets what is held (the stream starts again, at another rate); the
  // latest pieces stay.
  void Clear();

 private:
  std::vector<BYTE> m_bytes;  // held bytes, then the latest read's
  std::size_t m_heldFrom = 0;
  std::vector<Piece> m_pieces;
};

// The message of a whole frame, sync to checksum (its payload within it).
Frame FrameOf(std::span<const BYTE> wholeFrame);

}  // namespace ubx
