#include "link/sirf_sentences.h"

#include "link/checksums.h"
#include "link/gps_port.h"

namespace sirf {
namespace {

// The rate sentence: message digit, rate digit and the two checksum digits
// are filled in at these places.
constexpr wchar_t kRateTemplate[] = L"$PSRF103,00,00,00,01*00";
constexpr int kRateMessageDigitAt = 10;
constexpr int kRateRateDigitAt = 16;
constexpr int kRateChecksumAt = 21;

}  // namespace

CString Reset() { return L"$PSRF101,0,0,0,0,0,0,12,8*1c"; }
CString FactoryReset() { return L"$PSRF203,E*4F"; }

CString SbasOff() { return L"$PSRF108,00*02"; }
CString SbasAuto() { return L"$PSRF108,01*03"; }
CString SbasSatellite(unsigned prn) { return WithChecksum(CString::Formatted(L"$PSRF109,%u", prn)); }

CString Continuous() { return L"$PSRF107,0,1000,1000*3D"; }
CString TricklePower(int onTimeMs, int intervalMs) {
  return WithChecksum(CString::Formatted(L"$PSRF107,0,%d,%d", onTimeMs, intervalMs));
}

CString OutputRate(int message, int rate) {
  const wchar_t messageDigit = wchar_t(L'0' + message);
  const wchar_t rateDigit = wchar_t(L'0' + rate);
  std::wstring sentence = kRateTemplate;
  sentence[kRateMessageDigitAt] = messageDigit;
  sentence[kRateRateDigitAt] = rateDigit;
  const CString checksum = g_gpsPort.RateChecksum(char(messageDigit), char(rateDigit));
  sentence[kRateChecksumAt] = checksum[0];
  sentence[kRateChecksumAt + 1] = checksum[1];
  return CString(sentence);
}

CString SwitchToBinary() { return L"$PSRF100,0,38400,8,1,0*3C"; }

CString VersionQuery() { return L"$PSRF201,1*39"; }
CString DateQuery() { return L"$PSRF201,4*3C"; }
CString SbasQuery() { return L"$PSRF201,4*3c"; }
CString LowPowerQuery() { return L"$PSRF201,5*3d"; }

}  // namespace sirf
