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
