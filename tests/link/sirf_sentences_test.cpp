// Every sentence gpsview sends to a SiRF receiver, byte for byte.
#include "link/sirf_sentences.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "link/gps_port.h"

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

struct SentenceCase {
  CString built;
  const char* expected;
};

TEST(SirfSentencesTest, FixedSentencesAreSentAsStoredLetterCaseIncluded) {
  const SentenceCase cases[] = {
      {sirf::Reset(), "$PSRF101,0,0,0,0,0,0,12,8*1c"},
      {sirf::FactoryReset(), "$PSRF203,E*4F"},
      {sirf::SbasOff(), "$PSRF108,00*02"},
      {sirf::SbasAuto(), "$PSRF108,01*03"},
      {sirf::Continuous(), "$PSRF107,0,1000,1000*3D"},
      {sirf::SwitchToBinary(), "$PSRF100,0,38400,8,1,0*3C"},
      {sirf::VersionQuery(), "$PSRF201,1*39"},
      {sirf::DateQuery(), "$PSRF201,4*3C"},
      {sirf::SbasQuery(), "$PSRF201,4*3c"},
      {sirf::LowPowerQuery(), "$PSRF201,5*3d"},
  };
  for (const SentenceCase& c : cases) {
    EXPECT_EQ(c.built.ToBytes(), c.expected);
    // Whatever its letter case, each stored checksum is the sentence's own.
    const int star = c.built.ReverseFind(L'*');
    ASSERT_GT(star, 0) << c.expected;
    EXPECT_EQ(g_gpsPort.Checksum(c.built.Left(star)).ToBytes(), Upper(c.built.Mid(star + 1).ToBytes())) << c.expected;
  }
}

TEST(SirfSentencesTest, ComposedSentencesGetStarAndUpperCaseChecksum) {
  const SentenceCase cases[] = {
      {sirf::SbasSatellite(120), "$PSRF109,120*30"},
      {sirf::SbasSatellite(121), "$PSRF109,121*31"},
      {sirf::SbasSatellite(134), "$PSRF109,134*35"},
      {sirf::SbasSatellite(138), "$PSRF109,138*39"},
      {sirf::TricklePower(200, 1000), "$PSRF107,0,200,1000*0E"},  // leading zero kept
      {sirf::TricklePower(600, 1000), "$PSRF107,0,600,1000*0A"},
      {sirf::TricklePower(300, 2000), "$PSRF107,0,300,2000*0C"},
      {sirf::TricklePower(900, 10000), "$PSRF107,0,900,10000*35"},
      {sirf::OutputRate(0, 1), "$PSRF103,00,00,01,01*25"},
      {sirf::OutputRate(1, 0), "$PSRF103,01,00,00,01*25"},
      {sirf::OutputRate(3, 5), "$PSRF103,03,00,05,01*22"},
      {sirf::OutputRate(5, 0), "$PSRF103,05,00,00,01*21"},
  };
  for (const SentenceCase& c : cases) EXPECT_EQ(c.built.ToBytes(), c.expected);
}

TEST(SirfSentencesTest, EveryRateSentenceCarriesItsFullChecksum) {
  for (int message = 0; message <= 5; ++message) {
    for (int rate = 0; rate <= 5; ++rate) {
      const CString sentence = sirf::OutputRate(message, rate);
      ASSERT_EQ(sentence.GetLength(), 23);
      EXPECT_EQ(sentence.Mid(21), g_gpsPort.Checksum(sentence.Left(20))) << sentence.ToUtf8();
      EXPECT_EQ(sentence[10], wchar_t(L'0' + message));
      EXPECT_EQ(sentence[16], wchar_t(L'0' + rate));
    }
  }
}

}  // namespace
