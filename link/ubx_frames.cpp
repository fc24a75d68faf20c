#include "link/ubx_frames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ubx {
namespace {

struct Name {
  BYTE id;
  const char* name;
};

struct ClassNames {
  BYTE messageClass;
  const char* name;
  std::span<const Name> ids;
};

constexpr Name kNavNames[] = {
    {0x01, "POSECEF"}, {0x02, "POSLLH"},  {0x03, "STATUS"},    {0x04, "DOP"},    {0x05, "ATT"},    {0x06, "SOL"},
    {0x07, "PVT"},     {0x09, "ODO"},     {0x11, "VELECEF"},   {0x12, "VELNED"}, {0x13, "HPPOSECEF"},
    {0x14, "HPPOSLLH"}, {0x20, "TIMEGPS"}, {0x21, "TIMEUTC"},  {0x22, "CLOCK"},  {0x23, "TIMEGLO"},
    {0x24, "TIMEBDS"}, {0x25, "TIMEGAL"}, {0x26, "TIMELS"},    {0x30, "SVINFO"}, {0x31, "DGPS"},   {0x32, "SBAS"},
    {0x34, "ORB"},     {0x35, "SAT"},     {0x39, "GEOFENCE"},  {0x3B, "SVIN"},   {0x3C, "RELPOSNED"},
    {0x43, "SIG"},     {0x60, "AOPSTATUS"}, {0x61, "EOE"},
};
constexpr Name kRxmNames[] = {{0x10, "RAW"},   {0x11, "SFRB"}, {0x13, "SFRBX"}, {0x14, "MEASX"}, {0x15, "RAWX"},
                              {0x20, "SVSI"},  {0x30, "ALM"},  {0x31, "EPH"},   {0x32, "RTCM"},  {0x41, "PMREQ"},
                              {0x59, "RLM"},   {0x61, "IMES"}};
constexpr Name kInfNames[] = {{0x00, "ERROR"}, {0x01, "WARNING"}, {0x02, "NOTICE"}, {0x03, "TEST"}, {0x04, "DEBUG"}};
constexpr Name kAckNames[] = {{0x00, "NAK"}, {0x01, "ACK"}};
constexpr Name kCfgNames[] = {{0x00, "PRT"},  {0x01, "MSG"},  {0x02, "INF"},    {0x04, "RST"},    {0x06, "DAT"},
                              {0x08, "RATE"}, {0x09, "CFG"},  {0x24, "NAV5"},   {0x3E, "GNSS"},   {0x8A, "VALSET"},
                              {0x8B, "VALGET"}, {0x8C, "VALDEL"}};
constexpr Name kMonNames[] = {{0x02, "IO"},   {0x04, "VER"},  {0x06, "MSGPP"}, {0x07, "RXBUF"}, {0x08, "TXBUF"},
                              {0x09, "HW"},   {0x0B, "HW2"},  {0x21, "RXR"},   {0x27, "PATCH"}, {0x28, "GNSS"},
                              {0x36, "COMMS"}, {0x38, "RF"},  {0x39, "SYS"}};
constexpr Name kTimNames[] = {{0x01, "TP"},   {0x03, "TM2"}, {0x04, "SVIN"}, {0x06, "VRFY"}, {0x11, "DOSC"},
                              {0x12, "TOS"},  {0x13, "SMEAS"}, {0x15, "VCOCAL"}, {0x16, "FCHG"}, {0x17, "HOC"}};
const ClassNames kClasses[] = {
    {0x01, "NAV", kNavNames}, {0x02, "RXM", kRxmNames}, {0x04, "INF", kInfNames},
    {0x05, "ACK", kAckNames}, {0x06, "CFG", kCfgNames}, {0x09, "UPD", {}},
    {0x0A, "MON", kMonNames}, {0x0B, "AID", {}}, {0x0D, "TIM", kTimNames},
    {0x10, "ESF", {}}, {0x13, "MGA", {}},
    {0x21, "LOG", {}}, {0x27, "SEC", {}},
    {0x28, "HNR", {}},
};

std::string Hex(BYTE value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

std::size_t PayloadLength(std::span<const BYTE> header) { return std::size_t(header[4]) | std::size_t(header[5]) << 8; }

}  // namespace

std::array<BYTE, 2> Checksum(std::span<const BYTE> classToPayload) {
  BYTE a = 0, b = 0;
  for (const BYTE byte : classToPayload) {
    a = BYTE(a + byte);
    b = BYTE(b + a);
  }
  return {a, b};
}

bool IsFrameAt(std::span<const BYTE> bytes) {
  if (bytes.size() < kFrameOverhead || bytes[0] != kSync1 || bytes[1] != kSync2) return false;
  const std::size_t length = PayloadLength(bytes);
  if (bytes.size() < length + kFrameOverhead) return false;
  const std::array<BYTE, 2> sum = Checksum(bytes.subspan(2, length + 4));
  return bytes[kHeaderSize + length] == sum[0] && bytes[kHeaderSize + length + 1] == sum[1];
}

Frame FrameOf(std::span<const BYTE> wholeFrame) {
  return {wholeFrame[2], wholeFrame[3], wholeFrame.subspan(kHeaderSize, PayloadLength(wholeFrame))};
}

std::string MessageName(BYTE messageClass, BYTE id) {
  for (const ClassNames& known : kClasses) {
    if (known.messageClass != messageClass) continue;
    const auto name = std::find_if(known.ids.begin(), known.ids.end(), [id](const Name& n) { return n.id == id; });
    return std::string(known.name) + "-" + (name != known.ids.end() ? std::string(name->name) : Hex(id));
  }
  return Hex(messageClass) + "-" + Hex(id);
}

const std::vector<FrameSplitter::Piece>& FrameSplitter::Take(const BYTE* bytes, std::size_t count) {
  m_pieces.clear();
  m_bytes.erase(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(m_heldFrom));
  m_bytes.insert(m_bytes.end(), bytes, bytes + count);
  const std::span<const BYTE> all(m_bytes);

  std::size_t textFrom = 0;
  std::size_t at = 0;
  std::size_t heldFrom = all.size();
  while (at < all.size()) {
    const void* sync = std::memchr(all.data() + at, kSync1, all.size() - at);
    if (!sync) break;
    at = std::size_t(static_cast<const BYTE*>(sync) - all.data());
    const std::span<const BYTE> rest = all.subspan(at);
    // Too short to tell yet: the rest of the frame may still come.
    const bool undecided = rest.size() < 2 || (rest[1] == kSync2 && (rest.size() < kHeaderSize ||
                                                                     rest.size() < PayloadLength(rest) + kFrameOverhead));
    if (undecided) {
      heldFrom = at;
      break;
    }
    if (!IsFrameAt(rest)) {
      ++at;
      continue;
    }
    const std::size_t size = PayloadLength(rest) + kFrameOverhead;
    if (at > textFrom) m_pieces.push_back({false, all.subspan(textFrom, at - textFrom)});
    m_pieces.push_back({true, rest.first(size)});
    at += size;
    textFrom = at;
  }
  if (heldFrom > textFrom) m_pieces.push_back({false, all.subspan(textFrom, heldFrom - textFrom)});
  m_heldFrom = heldFrom;
  return m_pieces;
}

std::span<const BYTE> FrameSplitter::Held() const { return std::span<const BYTE>(m_bytes).subspan(m_heldFrom); }

void FrameSplitter::Clear() { m_heldFrom = m_bytes.size(); }

}  // namespace ubx
