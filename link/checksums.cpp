#include "link/checksums.h"

#include "link/gps_port.h"

namespace {
// XOR of every character of "PSRF103,00,00,00,01", the rate template with
// both variable digits at "0".
constexpr unsigned kRateTemplateXor = 0x24;

CString TwoHexDigits(unsigned value) { return CString::Formatted(L"%02X", value & 0xFFu); }
}  // namespace

// NMEA checksum of a text running from "$" up to the "*": the first
// character is never included.
CString CGpsPort::Checksum(const CString& text) const {
  unsigned sum = 0;
  for (int i = 1; i < text.GetLength(); ++i) sum ^= unsigned(text[i]) & 0xFFu;
  return TwoHexDigits(sum);
}

// The two digits replace two "0" characters, whose codes cancel out.
CString CGpsPort::RateChecksum(char messageDigit, char rateDigit) const {
  return TwoHexDigits(kRateTemplateXor ^ (unsigned char)messageDigit ^ (unsigned char)rateDigit);
}

CString WithChecksum(const CString& text) { return text + L"*" + g_gpsPort.Checksum(text); }

CarriedChecksum CheckCarriedChecksum(std::wstring_view sentence) {
  const std::size_t star = sentence.find(L'*');
  if (star == std::wstring_view::npos) return CarriedChecksum::kNone;
  const auto hex = [&sentence](std::size_t at) -> int {
    if (at >= sentence.size()) return -1;
    const wchar_t c = sentence[at];
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
  };
  const int high = hex(star + 1), low = hex(star + 2);
  if (high < 0 || low < 0) return CarriedChecksum::kWrong;
  unsigned sum = 0;
  for (std::size_t i = 1; i < star; ++i) {
    if (sentence[i] == L'$') return CarriedChecksum::kWrong;
    sum ^= unsigned(sentence[i]) & 0xFFu;
  }
  return sum == unsigned(high * 16 + low) ? CarriedChecksum::kMatches : CarriedChecksum::kWrong;
}
