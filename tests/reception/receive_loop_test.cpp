// The reception loop at byte level: exact chunks from a scripted line through
// the real port, the real loop, the real pump and the real page.
#include <cstdio>
#include <string>
#include <vector>

#include "link/sirf_sentences.h"
#include "platform/serial/serial_device.h"
#include "reception/nmea_decoder.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "tests/reception/receive_loop_fixture.h"
#include "tests/support/recordings.h"

namespace {

using testsupport::Click;

constexpr const char* kSync = "$GPTXT,sync\r\n";
constexpr const char* kGsaNoFix = "$GPGSA,A,1,,,,,,,,,,,,,,,*1E\r\n";
constexpr const char* kGsa3d = "$GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1*39\r\n";

// What the store holds after `sentence` was routed as an RMC, or as a GSA.
reception::Navigation AsRmc(const wchar_t* sentence) { return nmea::DecodeRmc(sentence); }
reception::Dops AsGsa(const wchar_t* sentence) { return nmea::DecodeGsa(sentence).dops; }

TEST_F(ReceiveLoopTest, SplitAndJoinedSentencesAreRoutedOnceWholeAndInOrder) {
  m_line.Read(kSync)
      .Read("$GPG")  // split inside the tag
      .Read("SA,A,1,,,,,,,,,,,,,,,*1E\r")
      .Read("\n$CIS,v1\r\n$PSRF201:Date,d1\r\n$CIS,v2\r\n");  // joined
  RunSession();
  EXPECT_EQ(g_noFixGsaCount, 1);
  EXPECT_EQ(g_versionReply, CString(L"$CIS,v2"));
  EXPECT_EQ(g_dateReply, CString(L"$PSRF201:Date,d1"));
  EXPECT_EQ(g_messageLines, 5u);
  EXPECT_EQ(g_messageLog,
            CString(L"\r\n$GPTXT,sync\r\n$GPGSA,A,1,,,,,,,,,,,,,,,*1E\r\n$CIS,v1\r\n$PSRF201:Date,d1\r\n$CIS,v2"));
  EXPECT_EQ(m_line.LargestRequest(), 50);
}

TEST_F(ReceiveLoopTest, CharacterBeforeTheLineFeedIsDroppedWhateverItIs) {
  m_line.Read(kSync).Read("$GPRMC,123\n").Read("\r\n").Read("\n").Read("$PSRF201:LowPower,1\r\n");
  RunSession();
  EXPECT_EQ(g_navigation, AsRmc(L"$GPRMC,12"));
  EXPECT_EQ(g_lowPowerReply, CString(L"$PSRF201:LowPower,1"));
  EXPECT_EQ(g_messageLog,
            CString(L"\r\n$GPTXT,sync\r\n$GPRMC,12\r\n\r\n\r\n$PSRF201:LowPower,1"));
  EXPECT_EQ(g_messageLines, 5u);
}

TEST_F(ReceiveLoopTest, FirstMatchingRowDecides) {
  m_line.Read(kSync)
      .Read("$Version $GPGGA,1,2,N,3,E,2,08,0.9,545.4,M*47\r\n")
      .Then([this] {
        EXPECT_EQ(g_altitudeText, CString(L"unchanged"));
        EXPECT_TRUE(g_dgpsSuffix.IsEmpty());
      })
      .Read("$GPRMC,1 $CIS*00\r\n")
      .Read("$PSRF201:setWAASPrn,120\r\n$PSRF201:Set_WAAS,1\r\n")
      .Read("$PSRF201:OnTimeMs,300\r\n$PSRF201:LPIntervalMs,1000\r\n")
      .Read("$GPGGA,1,2,N,3,E,2,08,0.9,17.5,M*47 $GPGSA\r\n");
  g_altitudeText = L"unchanged";
  RunSession();
  EXPECT_EQ(g_navigation.time.hours, 1);
  EXPECT_TRUE(g_versionReply.IsEmpty());
  EXPECT_EQ(g_sbasPrnReply, CString(L"$PSRF201:setWAASPrn,120"));
  EXPECT_EQ(g_sbasModeReply, CString(L"$PSRF201:Set_WAAS,1"));
  EXPECT_EQ(g_onTimeReply, CString(L"$PSRF201:OnTimeMs,300"));
  EXPECT_EQ(g_lpIntervalReply, CString(L"$PSRF201:LPIntervalMs,1000"));
  // The last line went to GGA, not GSA.
  EXPECT_EQ(g_altitudeText, CString(L"17.5"));
  EXPECT_EQ(g_dgpsSuffix, CString(L"+DGPS"));
  EXPECT_EQ(g_noFixGsaCount, 0);
}

TEST_F(ReceiveLoopTest, GsaLinesWithoutAFixAreCounted) {
  m_line.Read(kSync).Read(kGsaNoFix).Read(kGsaNoFix).Read(kGsaNoFix);
  m_line.Then([] { EXPECT_EQ(g_noFixGsaCount, 3); });
  m_line.Read(kGsa3d).Read(kGsaNoFix).Read(kGsaNoFix);
  RunSession();
  EXPECT_EQ(g_noFixGsaCount, 3);
  EXPECT_EQ(g_fixText, CString(L"No"));
  EXPECT_EQ(testsupport::Text(m_page, gps_status_dialog::IDC_ENGINEERING), CString(L"0,0,0,0,0,0,0,0,0,0,0,0 3 sec"));
}

TEST_F(ReceiveLoopTest, ResetThenVersionResetsTheDisplayOnceAndKeepsTheUsedList) {
  m_line.Read(kSync).Read(kGsa3d).Read("$GPGSV,1,1,03,04,40,083,46,05,17,308,41,09,07,344,39*75\r\n");
  m_line.Then([this] { Click(m_page, gps_status_dialog::IDC_RESET); });
  m_line.Then([this] {
    EXPECT_EQ(m_page.IsResetPending(), 1);
    EXPECT_EQ(Field(gps_status_dialog::IDC_VIEW_SV), CString(L" 3"));
  });
  m_line.Read("$Version 1.0\r\n");
  m_line.Then([this] {
    EXPECT_EQ(m_page.IsResetPending(), 0);
    EXPECT_TRUE(Field(gps_status_dialog::IDC_VIEW_SV).IsEmpty());
    EXPECT_TRUE(Field(gps_status_dialog::IDC_FIX).IsEmpty());
    EXPECT_EQ(m_page.SatPrns()[0], 0);
    EXPECT_EQ(m_page.UsedPrns()[0], 4);
    EXPECT_EQ(m_page.UsedPrns()[1], 5);
    EXPECT_EQ(g_fixSeen, 0);
  });
  m_line.Read("$GPGSV,1,1,02,04,40,083,46,05,17,308,41*75\r\n").Read("$Version 1.0\r\n");
  RunSession();
  EXPECT_EQ(Field(gps_status_dialog::IDC_VIEW_SV), CString(L" 2"));
  EXPECT_EQ(m_line.Written(), sirf::Reset().ToBytes() + std::string("\r\n\0", 3));
}

TEST_F(ReceiveLoopTest, BytesAfterAZeroByteDoNotReachTheText) {
  m_line.Read(kSync).Read(std::string("$GPRMC,12\0garbage\r\n", 19)).Read("34\r\n");
  RunSession();
  EXPECT_EQ(g_navigation, AsRmc(L"$GPRMC,1234"));
}

TEST_F(ReceiveLoopTest, SentencesOfEveryKnownTalkerAreRoutedByTheirType) {
  m_line.Read(kSync)
      .Read("$GPRMC,120000,A,4807.0380,N,01131.0000,E,0.0,0.0,230394,,*6A\r\n")
      .Read("$GARMC,130000,A,4807.0380,N,01131.0000,E,0.0,0.0,230394,,*6A\r\n")  // the next fix from Galileo
      .Then([] { EXPECT_EQ(g_navigation.time.hours, 13); })
      .Read("$GXRMC,1*00\r\n")  // an unknown talker: logged only
      .Then([] { EXPECT_EQ(g_navigation.time.hours, 13); })
      .Read("$GPTXT,$GARMC\r\n")  // a tag anywhere in the line, even without fields
      .Then([] { EXPECT_EQ(g_navigation, AsRmc(L"$GARMC")); })
      .Read("$GLGGA,1,2,N,3,E,2,08,0.9,17.5,M,,*47\r\n")
      .Read("$BDGSA,A,3,13,,,,,,,,,,,,1.5,0.9,1.2*00\r\n");
  RunSession();
  EXPECT_EQ(g_altitudeText, CString(L"17.5"));
  EXPECT_EQ(g_dgpsSuffix, CString(L"+DGPS"));
  EXPECT_EQ(g_dops, AsGsa(L"$BDGSA,A,3,13,,,,,,,,,,,,1.5,0.9,1.2*00"));
  EXPECT_EQ(m_page.IsMultiGnss(), 1);
  EXPECT_EQ(g_fixText, CString(L"3D+DGPS"));
}

TEST_F(ReceiveLoopTest, GstGivesTheErrorEstimatesOfItsSessionAndLeavesTheOthersEstimates) {
  m_line.Read(kSync)
      .Then([] { g_errorEstimates.horizontal = 2.5; })  // as another protocol reported it
      .Read("$GNGST,193335.00,141,3.2,2.1,68,0.93,1.2,2.3*47\r\n")
      .Then([] { EXPECT_EQ(g_errorEstimates, (reception::ErrorEstimates{0.93, 1.2, 2.3, 2.5})); })
      .Read("$GPGST,193336.00,141,3.2,2.1,68,,1.1,*47\r\n");
  RunSession();
  EXPECT_EQ(g_errorEstimates, (reception::ErrorEstimates{{}, 1.1, {}, 2.5}));
  // The next session starts without them.
  m_page.ResetDisplay();
  EXPECT_EQ(g_errorEstimates, reception::ErrorEstimates{});
}

TEST_F(ReceiveLoopTest, OtherTalkersAreReadFromTheirTagAcrossBinaryFramesAndZeroBytes) {
  // u-blox mixes UBX frames (zero bytes and commas in them) into its NMEA. Once the receiver has shown more than
  // GPS, zero bytes alone are left out and a sentence after a frame is stored from its "$".
  static constexpr char kFrameThenRmc[] = "\xB5\x62\x01\x07\x00,\x02$GNRMC,2*00\r\n";
  m_line.Read(kSync)
      .Read("$GNGSA,A,3,05,,,,,,,,,,,,1.1,0.6,0.9,1*0B\r\n")
      .Read(std::string(kFrameThenRmc, sizeof kFrameThenRmc - 1));
  RunSession();
  EXPECT_EQ(g_navigation, AsRmc(L"$GNRMC,2*00"));
  EXPECT_EQ(g_messageLines, 3u);
}

TEST_F(ReceiveLoopTest, GsasOfSeveralConstellationsCountOncePerEpochWithoutAFix) {
  for (int epoch = 0; epoch < 3; ++epoch) {
    m_line.Read("$GNRMC,1*00\r\n$GNGSA,A,1,,,,,,,,,,,,,,,,1*00\r\n$GNGSA,A,1,,,,,,,,,,,,,,,,2*00\r\n");
  }
  m_line.Then([] { EXPECT_EQ(g_noFixGsaCount, 3); });
  m_line.Read("$GNRMC,1*00\r\n$GNGSA,A,3,05,,,,,,,,,,,,1.1,0.6,0.9,1*0B\r\n$GNGSA,A,1,,,,,,,,,,,,,,,,2*00\r\n");
  RunSession();
  EXPECT_EQ(g_noFixGsaCount, 3);
  EXPECT_EQ(g_fixText, CString(L"3D"));
}

TEST_F(ReceiveLoopTest, BinaryStartAfterAZeroByteIsSeenWhileWaiting) {
  m_line.Read(std::string("0123456789\0\xA0\xA2\x00\x02", 15));
  EXPECT_EXIT(
      {
        platform::SetMessageBoxResponder([](const platform::MessageBoxCall& call) {
          std::fprintf(stderr, "box: %s\n", call.text.ToUtf8().c_str());
          return IDNO;
        });
        RunSession();
      },
      testing::ExitedWithCode(1), "box: Now the GPS is sending SiRF Binary Protocol");
}

TEST_F(ReceiveLoopTest, SynchronisationLooksAtOneChunkAtATime) {
  // "$" | "G" and 0xA0 | 0xA2 split over two reads are not recognised; the
  // two chunks count as chunks without "$G".
  m_line.Read("abc$").Read("GPxyz\xA0").Read("\xA2zz");
  m_line.Then([this] { EXPECT_EQ(m_page.ChunksWithoutNmea(), 3); });
  m_line.Read(kSync);
  testsupport::AnswerScript noBoxes;
  RunSession();
  EXPECT_TRUE(noBoxes.Calls().empty());
}

TEST_F(ReceiveLoopTest, OnceSynchronisedNothingEndsTheSession) {
  m_line.Read(kSync);
  for (int i = 0; i < 15; ++i) m_line.Read("no tag here \xA0\xA2 at all");
  m_line.Read("$GPRMC,235959*00\r\n");
  testsupport::AnswerScript noBoxes;
  RunSession();  // idle reads follow the last chunk: no question either
  EXPECT_TRUE(noBoxes.Calls().empty());
  EXPECT_EQ(g_navigation.time.hours, 23);
}

TEST_F(ReceiveLoopTest, TenChunksWithoutNmeaAreToleratedTheEleventhEndsTheSession) {
  for (int i = 0; i < 10; ++i) m_line.Read("garbage");
  m_line.Read(kSync);
  {
    testsupport::AnswerScript noBoxes;
    RunSession();
  }
  EXPECT_EQ(m_page.ChunksWithoutNmea(), 10);
  EXPECT_EQ(g_messageLines, 1u);

  ScriptedLine other;
  platform::MapPort(1, [other] () mutable { return other.OpenDevice(); });
  for (int i = 0; i < 11; ++i) other.Read("garbage");
  other.Read(kSync);
  testsupport::AnswerScript answers({{L"Baud  Rate set error!!", IDOK}});
  Click(m_page, gps_status_dialog::IDC_OPEN);
  testsupport::Pump();
  ASSERT_EQ(answers.Calls().size(), 1u);
  EXPECT_EQ(answers.Calls()[0].caption, CString(L"test"));
  ExpectClosedButtons();
}

TEST_F(ReceiveLoopTest, MessageLogIsEmptiedWhenItPassesTenThousandCharacters) {
  // 100 lines of 98 characters, each logged with CR LF: exactly 10000.
  const std::string line = "$G" + std::string(96, 'x') + "\r\n";
  for (int i = 0; i < 100; ++i) m_line.Read(line);
  m_line.Then([] { EXPECT_EQ(g_messageLog.GetLength(), 10000); });
  m_line.Then([] { g_messageLog = CString(std::wstring(9999, L'y')); });
  m_line.Read("\r\n");
  m_line.Then([] { EXPECT_TRUE(g_messageLog.IsEmpty()); });
  m_line.Read("$GPRMC,after\r\n");
  RunSession();
  EXPECT_EQ(g_messageLog, CString(L"\r\n$GPRMC,after"));
  EXPECT_EQ(g_messageLines, 102u);
}

TEST_F(ReceiveLoopTest, EndlessTextWithoutLineFeedIsDroppedAtTheBound) {
  m_line.Read(kSync).Read(std::string(70000, 'x')).Read("\r\n$GPRMC,1\r\n");
  RunSession();
  EXPECT_EQ(g_navigation, AsRmc(L"$GPRMC,1"));
  // 1311 reads of 50 reach 65536 and are dropped; 89 reads remain.
  EXPECT_EQ(g_messageLog, CString(L"\r\n$GPTXT,sync\r\n" + std::wstring(4450, L'x') + L"\r\n$GPRMC,1"));
}

TEST_F(ReceiveLoopTest, NormalNmeaBeyondTheBoundLosesNothing) {
  m_line.Read(kSync);
  std::string stream;
  for (int i = 0; i < 1200; ++i) {
    stream += "$GPRMC,081836,A,3751.65,S,14507.36,E,000.0,360.0,130998,011.3,E," + std::to_string(1000 + i) + "\r\n";
  }
  ASSERT_GT(stream.size(), 65536u);
  m_line.Read(stream);
  RunSession();
  EXPECT_EQ(g_messageLines, 1201u);
  EXPECT_EQ(g_navigation, AsRmc(L"$GPRMC,081836,A,3751.65,S,14507.36,E,000.0,360.0,130998,011.3,E,2199"));
}

TEST_F(ReceiveLoopTest, ClosingTheSheetEndsARunningSession) {
  // Closed from the pump, as the window's close button would be.
  m_line.Read(kSync).Then([this] { testsupport::At(platform::Clock::Now(), [this] { m_sheet->Sheet().EndSheet(); }); });
  Click(m_page, gps_status_dialog::IDC_OPEN);
  testsupport::Pump();
  EXPECT_TRUE(m_sheet->Sheet().IsEnded());
  EXPECT_EQ(m_page.IsRunning(), 0);
  EXPECT_FALSE(g_gpsPort.IsOpen());
}

TEST_F(ReceiveLoopTest, ReadFailureEndsTheSession) {
  m_line.Read(kSync).Fail();
  testsupport::AnswerScript answers({{L"ReadFile cann't work", IDOK}});
  Click(m_page, gps_status_dialog::IDC_OPEN);
  testsupport::Pump();
  ASSERT_EQ(answers.Calls().size(), 1u);
  EXPECT_EQ(answers.Calls()[0].caption, CString(L"test"));
  ExpectClosedButtons();
}

}  // namespace

// Once the stream runs, a click waits for no bytes: the read in progress hands
// over what it has, and the pump runs the click at its moment. The loop sees
// the same lines as without the clicks.
TEST_F(ReceiveLoopTest, AClickInARunningSessionEndsTheReadInProgressAndTheLinesStayTheSame) {
  struct Seen {
    unsigned lines = 0;
    reception::Navigation navigation;
    reception::Dops dops;
    std::vector<platform::Millis> delays;
  };
  const auto session = [this](int clicks) {
    ResetReceiverStore();
    platform::MapPort(1, "replay:" + testsupport::RecordingPath("haicom-305N.log"));
    Seen seen;
    const platform::Millis open = platform::Clock::Now();
    for (int i = 0; i < clicks; ++i) {
      const platform::Millis at = open + 5000 + 737 * i;
      testsupport::At(at, [&seen, at] { seen.delays.push_back(platform::Clock::Now() - at); });
    }
    testsupport::At(open + 60000, [this] { Click(m_page, gps_status_dialog::IDC_CLOSE); });
    Click(m_page, gps_status_dialog::IDC_OPEN);
    testsupport::Pump();
    seen.lines = g_messageLines;
    seen.navigation = g_navigation;
    seen.dops = g_dops;
    return seen;
  };
  const Seen quiet = session(0);
  const Seen clicked = session(60);
  ASSERT_GT(quiet.lines, 200u);
  EXPECT_EQ(clicked.lines, quiet.lines);
  EXPECT_EQ(clicked.navigation, quiet.navigation);
  EXPECT_EQ(clicked.dops, quiet.dops);
  EXPECT_EQ(clicked.delays, std::vector<platform::Millis>(60, 0));
}
