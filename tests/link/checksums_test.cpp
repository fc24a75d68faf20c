#include <gtest/gtest.h>

#include "link/checksums.h"
#include "link/gps_port.h"

namespace {

struct ChecksumCase {
  const wchar_t* text;
  const wchar_t* expected;
};

TEST(ChecksumTest, XorsEverythingAfterTheFirstCharacter) {
  const ChecksumCase cases[] = {
      {L"$PSRF109,120", L"30"},
      {L"$PSRF109,122", L"32"},
      {L"$PSRF109,134", L"35"},
      {L"$PSRF109,121", L"31"},
      {L"$PSRF107,0,1000,1000", L"3D"},
      {L"$PSRF107,0,200,1000", L"0E"},  // leading zero kept
      {L"$PSRF107,0,900,10000", L"35"},
      {L"", L"00"},
      {L"$", L"00"},
      {L"$\n", L"0A"},   // first character skipped whatever it is
      {L"X\n", L"0A"},
      {L"\x0141Z", L"5A"},  // only the low byte of a wide character counts
      {L"$\x0141", L"41"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(g_gpsPort.Checksum(c.text), CString(c.expected)) << "text: " << CString(c.text).ToUtf8();
  }
}

TEST(WithChecksumTest, AppendsStarAndTheChecksumOfTheWholeText) {
  EXPECT_EQ(WithChecksum(L"$PSRF109,120"), CString(L"$PSRF109,120*30"));
  EXPECT_EQ(WithChecksum(L"$PSRF107,0,200,1000"), CString(L"$PSRF107,0,200,1000*0E"));
  EXPECT_EQ(WithChecksum(L""), CString(L"*00"));
}

TEST(CarriedChecksumTest, ASentenceIsCheckedFromItsDollarToItsStar) {
  using enum CarriedChecksum;
  const std::pair<const wchar_t*, CarriedChecksum> cases[] = {
      {L"$GPGSA,A,3,03,,11,14,,,25,31,,,,,2.0,1.1,1.7*35", kMatches},
      {L"$GPGSA,A,3,03,,11,14,,,25,31,,,,,2.0,1.1,1.7*53", kWrong},
      {L"$PSRF101,0,0,0,0,0,0,12,8*1c", kMatches},  // lower-case digits
      {L"$GPGGA,1,2,N,3,E,2*5F extra", kMatches},   // what follows the digits is not its own
      {L"$GPGSA,A,3,04,05", kNone},
      {L"", kNone},
      {L"$GPGSA,A,3*", kWrong},  // cut after the star
      {L"$GPGSA,A,3*3", kWrong},
      {L"$GPGSA,A,3*XY", kWrong},
      // A sentence cut short with another glued on carries the other's checksum.
      {L"$GPGSV,4,1,15,02,11,115,36,0$PTNTA,20000101001101,4,1,,,,*77", kWrong},
  };
  for (const auto& [sentence, expected] : cases) {
    EXPECT_EQ(CheckCarriedChecksum(sentence), expected) << CString(sentence).ToUtf8();
  }
}

TEST(RateChecksumTest, KnownValues) {
  EXPECT_EQ(g_gpsPort.RateChecksum('0', '0'), CString(L"24"));
  EXPECT_EQ(g_gpsPort.RateChecksum('0', '1'), CString(L"25"));
  EXPECT_EQ(g_gpsPort.RateChecksum('3', '5'), CString(L"22"));
  EXPECT_EQ(g_gpsPort.RateChecksum('.', '\xA0'), CString(L"AA"));  // a negative char stays one byte
}

}  // namespace
