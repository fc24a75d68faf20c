// What one read of the port holds once u-blox UBX frames are cut out of it
// (link/ubx_frames.h): the receiver's other bytes, read as text, and the
// frames, in the order they came. Before the session has found the rate, it
// also tells what the reads show of the receiver's protocol: a UBX frame that
// checks out proves the rate as NMEA does; a SiRF binary start counts only
// outside UBX frames; and the bytes read meanwhile are kept to name another
// binary protocol (link/binary_protocols.h).
#pragma once
#include <vector>

#include "link/stream_text.h"
#include "link/ubx_frames.h"
#include "platform/base/cstring.h"

namespace reception {

class ReadPieces {
 public:
  // Bytes kept while the rate is not found: the reads before the baud rate
  // message, and more.
  static constexpr std::size_t kWaitingBytesKept = 4096;

  // A new stream (a session, or the port reopened at another rate); the
  // latest read's pieces stay.
  void Restart();
  // One read; while `waiting` its bytes are kept as well.
  void Take(const BYTE* bytes, DWORD count, bool waiting);

  // The latest read completed a UBX frame.
  bool HoldsUbxFrame() const;
  // The latest read holds the start of a SiRF binary message outside UBX
  // frames; with `orHeld`, or in the bytes held as a frame's start.
  bool HoldsSirfBinaryStart(bool orHeld) const;
  // What to tell the user of the binary protocol the bytes read while
  // waiting show; empty if they show none.
  CString OtherProtocolMessage() const;

  // The latest read's text and frames, in order. The text of a GPS-only
  // receiver ends at its read's first zero byte (`skipZeros` false), as it
  // always has; with `skipZeros` only the zero bytes are left out.
  template <class OnText, class OnFrame>
  void Deliver(bool skipZeros, OnText onText, OnFrame onFrame) const {
    bool textEnded = false;
    for (const ubx::FrameSplitter::Piece& piece : m_splitter.Pieces()) {
      if (piece.isFrame) {
        onFrame(ubx::FrameOf(piece.bytes));
      } else if (!textEnded) {
        const CString text = TextOfRead(piece.bytes.data(), DWORD(piece.bytes.size()), skipZeros);
        textEnded = !skipZeros && std::size_t(text.GetLength()) < piece.bytes.size();
        onText(text);
      }
    }
  }

 private:
  ubx::FrameSplitter m_splitter;
  std::vector<BYTE> m_waitingBytes;
};

}  // namespace reception
