#include "reception/read_pieces.h"

#include <algorithm>

#include "link/binary_protocols.h"
#include "link/sirf_binary.h"

namespace reception {

void ReadPieces::Restart() {
  m_splitter.Clear();
  m_waitingBytes.clear();
}

void ReadPieces::Take(const BYTE* bytes, DWORD count, bool waiting) {
  m_splitter.Take(bytes, count);
  if (!waiting) return;
  const std::size_t room = kWaitingBytesKept - std::min(kWaitingBytesKept, m_waitingBytes.size());
  m_waitingBytes.insert(m_waitingBytes.end(), bytes, bytes + std::min<std::size_t>(count, room));
}

bool ReadPieces::HoldsUbxFrame() const {
  const auto& pieces = m_splitter.Pieces();
  return std::any_of(pieces.begin(), pieces.end(), [](const auto& piece) { return piece.isFrame; });
}

bool ReadPieces::HoldsSirfBinaryStart(bool orHeld) const {
  const auto& pieces = m_splitter.Pieces();
  return std::any_of(pieces.begin(), pieces.end(),
                     [](const auto& piece) { return !piece.isFrame && ::HoldsSirfBinaryStart(piece.bytes); }) ||
         (orHeld && ::HoldsSirfBinaryStart(m_splitter.Held()));
}

CString ReadPieces::OtherProtocolMessage() const {
  const char* protocol = RecogniseBinaryProtocol(m_waitingBytes);
  if (!protocol) return {};
  return L"The GPS is sending the " + CString::FromUtf8(protocol) +
         L" protocol.\ngpsview reads it through gpsd: start it with --port COMn=gpsd";
}

}  // namespace reception
