// The dispatch on lines as receivers send them: which sentences are read,
// and where position, time, date and fix come from when a receiver sends no
// RMC or GSA, or not every second.
#include "reception/sentence_dispatch.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "link/checksums.h"
#include "reception/receiver_state.h"
#include "tests/support/harness.h"

namespace {

using reception::Axis;
using reception::UtcDate;
using reception::UtcTime;

class NoPage final : public reception::ReceptionListener {
 public:
  void ShowGsa(const nmea::Gsa&) override {}
  void ShowGsv(const nmea::Gsv&) override {}
  void ShowReport() override {}
  void ResetDisplay() override {}
  void ShowBaudIndex(int) override {}
  void ShowSessionEnded() override {}
};

class SentenceDispatchTest : public testsupport::GpsViewTest {
 protected:
  // Each sentence gets its checksum unless it has a "*" already.
  void Receive(std::initializer_list<const wchar_t*> sentences) {
    for (const wchar_t* sentence : sentences) {
      const CString text(sentence);
      m_dispatch.DispatchLine(text.Find(L'*') >= 0 ? text : WithChecksum(text));
    }
  }

  NoPage m_page;
  reception::SentenceDispatch m_dispatch{m_page};
};

struct Case {
  const char* receiver;
  std::initializer_list<const wchar_t*> sentences;
  const wchar_t* fix;
  UtcTime time;
  Axis latitude;
  UtcDate date;
};

TEST_F(SentenceDispatchTest, WithoutRmcOrGsaTheOtherSentencesGivePositionTimeDateAndFix) {
  const Axis north{48, 7, 38, 3, L'N'};
  const Case cases[] = {
      {"GGA alone, with altitude: 3D", {L"$GPGGA,193913,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"}, L"3D",
       {19, 39, 13}, north, {}},
      {"GGA alone, differential, no altitude: 2D",
       {L"$GPGGA,130711,4807.038,N,01131.000,E,2,,,,,,,"}, L"2D+DGPS", {13, 7, 11}, north, {}},
      {"GGA without a fix", {L"$GPGGA,,,,,,0,,,,M,,M,,"}, L"No", {}, {}, {}},
      {"RMC's status where GGA says nothing of the fix",
       {L"$GPGGA,005947.00,4807.038,N,01131.000,E,,11,0.8,86.0,M,-30.1,M,,",
        L"$GPRMC,005947.00,A,4807.038,N,01131.000,E,0.0,0.0,080710,,"},
       L"2D", {0, 59, 47}, north, {8, 7, 10}},
      {"RMC's mode letter: no fix", {L"$GNRMC,005947.00,A,,,,,,,080710,,,N"}, L"No", {0, 59, 47}, {}, {8, 7, 10}},
      {"RMC's status: not valid, whatever the mode letter", {L"$GPRMC,095255.810,V,,,,,0.00,0.00,080407,,,A"}, L"No",
       {9, 52, 55}, {}, {8, 4, 7}},
      {"GLL and ZDA", {L"$GPZDA,201530.00,04,07,2002,00,00", L"$GPGLL,4807.038,N,01131.000,E,201530,A,A"},
       L"2D", {20, 15, 30}, north, {4, 7, 2}},
      {"GNS", {L"$GNGNS,014035.00,4807.038,N,01131.000,E,AN,13,0.9,25.63,11.24,,"}, L"3D", {1, 40, 35}, north, {}},
      {"a GSA decides the fix once it came",
       {L"$GPGGA,193913,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", L"$GPGSA,A,2,04,05,,,,,,,,,,,2.5,1.3,2.1",
        L"$GPGGA,193914,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
       L"2D", {19, 39, 14}, north, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.receiver);
    ResetReceiverStore();
    m_dispatch.StartSession();
    Receive(c.sentences);
    EXPECT_EQ(g_fixText, CString(c.fix));
    EXPECT_EQ(g_navigation.time, c.time);
    EXPECT_EQ(g_navigation.latitude, c.latitude);
    EXPECT_EQ(g_navigation.date, c.date);
  }
}

TEST_F(SentenceDispatchTest, RmcEverySecondKeepsThePositionItsOwnWhateverComesBeforeIt) {
  // GGA before RMC in each epoch, as SiRF receivers send them: between the two the RMC of the epoch before
  // stays whole.
  m_dispatch.StartSession();
  Receive({L"$GPGGA,120000,1000.0000,N,02000.0000,E,1,08,0.9,1.0,M,,,,",
           L"$GPRMC,120000,A,1000.0000,N,02000.0000,E,1.0,2.0,010100,,"});
  const reception::Navigation rmc = g_navigation;
  Receive({L"$GPGGA,120001,1000.5000,N,02000.5000,E,1,08,0.9,1.0,M,,,,"});
  EXPECT_EQ(g_navigation, rmc);
  Receive({L"$GPRMC,120001,A,1000.5000,N,02000.5000,E,1.0,2.0,010100,,"});
  EXPECT_EQ(g_navigation.time, (UtcTime{12, 0, 1}));
}

TEST_F(SentenceDispatchTest, ARmcThatSkipsSecondsLeavesThemToTheOtherSentences) {
  // An RMC, a GLL, an RMC, a GGA, one a second.
  m_dispatch.StartSession();
  Receive({L"$INRMC,194101,A,4426.1130,N,07140.5596,W,5.2,77.3,160906,15.8,W",
           L"$INGLL,4426.1130,N,07140.5579,W,194102,A"});
  EXPECT_EQ(g_navigation.time, (UtcTime{19, 41, 1}));  // an RMC may still come for that second
  Receive({L"$INRMC,194103,A,4426.1134,N,07140.5558,W,5.3,77.0,160906,15.8,W"});
  Receive({L"$INGGA,194104,4426.1138,N,07140.5536,W,2,05,1.0,10.0,M,,,,"});
  EXPECT_EQ(g_navigation.time, (UtcTime{19, 41, 4}));
  EXPECT_EQ(g_navigation.longitude, (Axis{71, 40, 5536, 4, L'W'}));
  EXPECT_EQ(g_navigation.date, (UtcDate{16, 9, 6}));  // the RMC's
  EXPECT_EQ(g_navigation.motion.speedKnots, 5.3f);
}

TEST_F(SentenceDispatchTest, ASentenceIsReadFromItsOwnDollarAndNotAtAllWithAWrongChecksum) {
  m_dispatch.StartSession();
  // After bytes of another protocol, with commas among them; after a doubled "$".
  m_dispatch.DispatchLine(CString(L"\xB5\x62,\x01,") + WithChecksum(L"$GNRMC,101010,A,1000.0000,N,,,,,,,"));
  EXPECT_EQ(g_navigation.time, (UtcTime{10, 10, 10}));
  m_dispatch.DispatchLine(L"$" + WithChecksum(L"$GNRMC,111111,A,1000.0000,N,,,,,,,"));
  EXPECT_EQ(g_navigation.time, (UtcTime{11, 11, 11}));

  // A GSV cut short with another sentence glued on, and one that lost bytes on the line: neither shows a
  // satellite. Both stay in the message log (the loop logs every line).
  m_dispatch.DispatchLine(L"$GPGSV,4,1,15,02,11,115,36,0$PTNTA,20000101001101,4,1,,,,*77");
  m_dispatch.DispatchLine(L"$GPGSV,3,3,11,24,51,098,,110,50,31,60,230,46*4B");
  EXPECT_EQ(g_sky.InView(), 0);
  m_dispatch.DispatchLine(L"$GNRMC,121212,A,,,,,,,,,*00");
  EXPECT_EQ(g_navigation.time, (UtcTime{11, 11, 11}));
  // Without a checksum a sentence is read as it comes.
  m_dispatch.DispatchLine(L"$GPGGA,131313,1000.0000,N,02000.0000,E,1,08,0.9,545.4,M");
  EXPECT_EQ(g_altitudeText, CString(L"545.4"));
}

}  // namespace
