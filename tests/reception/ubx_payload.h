// A UBX payload written field by field, little-endian, for tables of frames.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

class UbxPayload {
 public:
  UbxPayload& U1(long long v) {
    m_bytes.push_back(BYTE(v));
    return *this;
  }
  UbxPayload& U2(long long v) { return U1(v).U1(v >> 8); }
  UbxPayload& U4(long long v) { return U2(v).U2(v >> 16); }
  UbxPayload& Zeros(std::size_t n) {
    m_bytes.insert(m_bytes.end(), n, 0);
    return *this;
  }
  UbxPayload& Hex(const char* hex) {
    for (; hex[0] && hex[1]; hex += 2) U1(std::stoi(std::string(hex, 2), nullptr, 16));
    return *this;
  }
  // The payload, less its last `cut` bytes.
  std::vector<BYTE> Bytes(std::size_t cut = 0) const { return {m_bytes.begin(), m_bytes.end() - std::ptrdiff_t(cut)}; }
  std::string Text() const { return {m_bytes.begin(), m_bytes.end()}; }

 private:
  std::vector<BYTE> m_bytes;
};

// NAV-PVT as u-blox 8 and later send it (92 bytes): 2019-04-22 21:19:20,
// 27.443 m, 2.572 m/s on 217.87649°, PDOP 1.25, accuracies 14.481 and 21 m.
inline UbxPayload NavPvtPayload(int valid, int fixType, int flags, long long lon, long long lat) {
  UbxPayload p;
  p.U4(163178000).U2(2019).U1(4).U1(22).U1(21).U1(19).U1(20).U1(valid);
  p.U4(26).U4(-127759).U1(fixType).U1(flags).U1(0).U1(16);
  p.U4(lon).U4(lat).U4(50000).U4(27443).U4(14481).U4(21000);
  p.U4(0).U4(0).U4(0).U4(2572).U4(21787649).U4(0).U4(0).U2(125);
  return p.Zeros(14);
}
