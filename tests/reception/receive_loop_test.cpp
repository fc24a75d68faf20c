// The reception loop at byte level: exact chunks from a scripted line through
// the real port, the real loop, the real pump and the real page.
#include <cstdio>
#include <string>
#include <vector>

#include "link/sirf_sentences.h"
#include "link/stream_text.h"
#include "platform/serial/serial_device.h"
#include "reception/nmea_decoder.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "sim/ubx_frames.h"
#include "tests/reception/receive_loop_fixture.h"
#include "tests/reception/ubx_payload.h"
#include "tests/support/recordings.h"

namespace {

using testsupport::Click;

constexpr const char* kSync = "$GPTXT,sync\r\n";
constexpr const char* kGsaNoFix = "$GPGSA,A,1,,,,,,,,,,,,,,,*1E\r\n";
constexpr const char* kGsa3d = "$GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1*35\r\n";

// What the store holds after `sentence` was routed as an RMC, or as a GSA.
reception::Navigation AsRmc(const wchar_t* sentence) { return nmea::DecodeRmc(sentence).navigation; }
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
      .Read("$Version $GPGGA,1,2,N,3,E,2,08,0.9,545.4,M*13\r\n")
      .Then([this] {
        EXPECT_EQ(g_altitudeText, CString(L"unchanged"));
        EXPECT_TRUE(g_dgpsSuffix.IsEmpty());
      })
      .Read("$GPRMC,1 $CIS*00\r\n")
      .Read("$PSRF201:setWAASPrn,120\r\n$PSRF201:Set_WAAS,1\r\n")
      .Read("$PSRF201:OnTimeMs,300\r\n$PSRF201:LPIntervalMs,1000\r\n")
      .Read("$GPGGA,1,2,N,3,E,2,08,0.9,17.5,M*20 $GPGSA\r\n");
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
  m_line.Read(kSync).Read(kGsa3d).Read("$GPGSV,1,1,03,04,40,083,46,05,17,308,41,09,07,344,39*49\r\n");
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
  m_line.Read("$GPGSV,1,1,02,04,40,083,46,05,17,308,41*7F\r\n").Read("$Version 1.0\r\n");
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
      .Read("$GPRMC,120000,A,4807.0380,N,01131.0000,E,0.0,0.0,230394,,*13\r\n")
      .Read("$GARMC,130000,A,4807.0380,N,01131.0000,E,0.0,0.0,230394,,*03\r\n")  // the next fix from Galileo
      .Then([] { EXPECT_EQ(g_navigation.time.hours, 13); })
      .Read("$INRMC,140000*72\r\n")  // any talker
      .Then([] { EXPECT_EQ(g_navigation.time.hours, 14); })
      .Read("$G1RMC,150000*02\r\n")  // not a talker: logged only
      .Then([] { EXPECT_EQ(g_navigation.time.hours, 14); })
      .Read("$GPTXT,$GARMC\r\n")  // a tag anywhere in the line, even without fields
      .Then([] { EXPECT_EQ(g_navigation, AsRmc(L"$GARMC")); })
      .Read("$GLGGA,1,2,N,3,E,2,08,0.9,17.5,M,,*3C\r\n")
      .Read("$BDGSA,A,3,13,,,,,,,,,,,,1.5,0.9,1.2*2F\r\n");
  RunSession();
  EXPECT_EQ(g_altitudeText, CString(L"17.5"));
  EXPECT_EQ(g_dgpsSuffix, CString(L"+DGPS"));
  EXPECT_EQ(g_dops, AsGsa(L"$BDGSA,A,3,13,,,,,,,,,,,,1.5,0.9,1.2*2F"));
  EXPECT_EQ(m_page.IsMultiGnss(), 1);
  EXPECT_EQ(g_fixText, CString(L"3D+DGPS"));
}

TEST_F(ReceiveLoopTest, GstGivesTheErrorEstimatesOfItsSessionAndLeavesTheOthersEstimates) {
  m_line.Read(kSync)
      .Then([] { g_errorEstimates.horizontal = 2.5; })  // as another protocol reported it
      .Read("$GNGST,193335.00,141,3.2,2.1,68,0.93,1.2,2.3*47\r\n")
      .Then([] { EXPECT_EQ(g_errorEstimates, (reception::ErrorEstimates{0.93, 1.2, 2.3, 2.5})); })
      .Read("$GPGST,193336.00,141,3.2,2.1,68,,1.1,*62\r\n");
  RunSession();
  EXPECT_EQ(g_errorEstimates, (reception::ErrorEstimates{{}, 1.1, {}, 2.5}));
  // The next session starts without them.
  m_page.ResetDisplay();
  EXPECT_EQ(g_errorEstimates, reception::ErrorEstimates{});
}

// ---- u-blox UBX among the reads

std::string Frame(std::uint8_t messageClass, std::uint8_t id, const UbxPayload& payload) {
  return sim::UbxFrame(messageClass, id, payload.Text());
}

const std::string kPvt = Frame(0x01, 0x07, NavPvtPayload(0x37, 3, 0x01, 1705001306, -458775286));
const std::string kDop = Frame(0x01, 0x04, UbxPayload().U4(163178000).U2(141).U2(125).U2(65).U2(99).U2(77).U2(60).U2(48));
// GPS 8 used, SBAS 131 and Galileo 5 not.
const std::string kSat = Frame(0x01, 0x35, UbxPayload()
                                               .U4(163178000).U1(1).U1(3).U2(0)
                                               .U1(0).U1(8).U1(45).U1(37).U2(270).U2(0).U4(0x0F)
                                               .U1(1).U1(131).U1(44).U1(39).U2(174).U2(0).U4(0x07)
                                               .U1(2).U1(5).U1(19).U1(28).U2(130).U2(0).U4(0x04));

TEST_F(ReceiveLoopTest, UbxFramesAmongTheLinesAreLoggedByNameAndShownAsNmeaIs) {
  m_line.Read(kSync)
      .Read("$GPTXT,a\r\n" + kPvt.substr(0, 40))  // split inside the frame
      .Read(kPvt.substr(40) + kDop + kSat + "$GNRMC,")
      .Read("1*48\r\n");
  RunSession();
  EXPECT_EQ(g_messageLog, CString(L"\r\n$GPTXT,sync\r\n$GPTXT,a\r\nUBX NAV-PVT 92\r\nUBX NAV-DOP 18\r\nUBX NAV-SAT 44"
                                  L"\r\n$GNRMC,1*48"));
  EXPECT_EQ(g_fixText, CString(L"3D"));
  EXPECT_EQ(Field(gps_status_dialog::IDC_FIX), CString(L"3D"));
  EXPECT_EQ(g_altitudeText, CString(L"27.4"));
  EXPECT_EQ(g_dops, (reception::Dops{1.25f, 0.77f, 0.99f}));
  EXPECT_EQ(g_errorEstimates, (reception::ErrorEstimates{.horizontal = 14.481, .vertical = 21.0}));
  // The sky's rows, used first; the RMC after the frames is read from its "$".
  EXPECT_EQ(m_page.IsMultiGnss(), 1);
  EXPECT_EQ(m_page.SatPrns()[0], 8);
  EXPECT_EQ(m_page.SlotSystem(1), gnss::System::kSbas);
  EXPECT_EQ(m_page.SatPrns()[1], 131);
  EXPECT_EQ(m_page.SatSnrs()[2], 19u);
  EXPECT_EQ(m_page.BarColour(0), CCnPage::kBarUsed);
  EXPECT_EQ(m_page.BarColour(1), CCnPage::kBarNotUsed);
  EXPECT_EQ(Field(gps_status_dialog::IDC_VIEW_SV), CString(L" 3"));
  EXPECT_EQ(g_navigation, AsRmc(L"$GNRMC,1*48"));
}

TEST_F(ReceiveLoopTest, UbxNavigationWithoutAFixShowsNoneAndCountsItsEpochOnce) {
  const std::string lost = Frame(0x01, 0x07, NavPvtPayload(0x03, 0, 0, 1705001306, -458775286));
  m_line.Read(lost + lost).Then([] { EXPECT_EQ(g_noFixGsaCount, 1); }).Read(kPvt).Read(lost);
  RunSession();
  EXPECT_EQ(g_noFixGsaCount, 1);
  EXPECT_EQ(g_fixText, CString(L"No"));
  EXPECT_TRUE(g_altitudeText.IsEmpty());
  EXPECT_EQ(g_navigation, (reception::Navigation{.time = {21, 19, 20}, .date = {22, 4, 19}}));
}

// Only UBX, and a SiRF start inside a frame split over two reads: the rate is
// right and the receiver does not speak SiRF binary.
TEST_F(ReceiveLoopTest, AUbxFrameProvesTheRateAndASirfStartInsideItIsNone) {
  const std::string inside = Frame(0x0A, 0x04, UbxPayload().Zeros(20).U1(0xA0).U1(0xA2).Zeros(20));
  for (int i = 0; i < 12; ++i) m_line.Read(inside.substr(0, 30)).Read(inside.substr(30));
  testsupport::AnswerScript noBoxes;
  RunSession();
  EXPECT_TRUE(noBoxes.Calls().empty());
  EXPECT_EQ(g_messageLines, 12u);
}

// A frame whose checksum fails is text; one that declares more than comes
// holds the lines after it until its length has come, and loses none.
TEST_F(ReceiveLoopTest, BrokenUbxFramesAreTextAndLoseNothing) {
  std::string bad = kDop;
  bad.back() ^= 1;
  const std::string cut = kSat.substr(0, 20);  // declares 44 bytes
  const auto text = [](const std::string& bytes) {
    return TextOfRead(reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()), true);
  };
  m_line.Read(kSat).Read(bad + "\r\n").Read(cut + "$GPTXT,a\r\n").Read("$GPTXT,b\r\n");
  m_line.Then([] { EXPECT_EQ(g_messageLines, 2u); });
  m_line.Read("$GPTXT,c\r\n").Read("$GPTXT,d\r\n");
  RunSession();
  EXPECT_EQ(g_messageLog, L"\r\nUBX NAV-SAT 44\r\n" + text(bad) + L"\r\n" + text(cut) +
                              L"$GPTXT,a\r\n$GPTXT,b\r\n$GPTXT,c\r\n$GPTXT,d");
  EXPECT_EQ(g_dops, reception::Dops{});
}

// Eleven reads of another binary protocol: named, and the session ends as
// after the baud rate message.
TEST_F(ReceiveLoopTest, AnotherBinaryProtocolIsNamedInsteadOfAWrongRate) {
  std::string tsip = testsupport::ReadRecording("trimble-lassen_iq.log");
  tsip.erase(0, tsip.find("\n\x10") + 1);
  for (int i = 0; i < 11; ++i) m_line.Read(tsip.substr(std::size_t(i) * 50, 50));
  OpenUntilTheBox(
      L"The GPS is sending the Trimble TSIP protocol.\ngpsview reads it through gpsd: start it with --port COMn=gpsd");
}

// The start of a frame that never completes holds a SiRF start: it is asked
// about when the rate would otherwise be given up.
TEST_F(ReceiveLoopTest, ASirfStartHeldInAFrameStartIsAskedAtTheLastChance) {
  m_line.Read(std::string("\xB5\x62\x01\x07\xFF\xFF\xA0\xA2\x00\x02", 10));
  for (int i = 0; i < 10; ++i) m_line.Read(std::string(50, 'x'));
  ExpectTheBinaryQuestionAndNoToEndTheProgram();
}

TEST_F(ReceiveLoopTest, GsasOfSeveralConstellationsCountOncePerEpochWithoutAFix) {
  for (int epoch = 0; epoch < 3; ++epoch) {
    m_line.Read("$GNRMC,1*48\r\n$GNGSA,A,1,,,,,,,,,,,,,,,,1*1D\r\n$GNGSA,A,1,,,,,,,,,,,,,,,,2*1E\r\n");
  }
  m_line.Then([] { EXPECT_EQ(g_noFixGsaCount, 3); });
  m_line.Read("$GNRMC,1*48\r\n$GNGSA,A,3,05,,,,,,,,,,,,1.1,0.6,0.9,1*3B\r\n$GNGSA,A,1,,,,,,,,,,,,,,,,2*1E\r\n");
  RunSession();
  EXPECT_EQ(g_noFixGsaCount, 3);
  EXPECT_EQ(g_fixText, CString(L"3D"));
}

TEST_F(ReceiveLoopTest, BinaryStartAfterAZeroByteIsSeenWhileWaiting) {
  m_line.Read(std::string("0123456789\0\xA0\xA2\x00\x02", 15));
  ExpectTheBinaryQuestionAndNoToEndTheProgram();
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
  m_line.Read("$GPRMC,235959*66\r\n");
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
  OpenUntilTheBox(L"Baud  Rate set error!!");
}

TEST_F(ReceiveLoopTest, AnyWholeSentenceProvesTheRateEvenAcrossReads) {
  // A receiver that begins with its own sentences, each over two reads: the first whole one ends the
  // waiting, before the eleventh chunk.
  const std::string own = "$PERC,GPsts,0,0,2,010011111111011111*79\r\n";
  for (int i = 0; i < 8; ++i) m_line.Read("garbage");
  for (int i = 0; i < 6; ++i) m_line.Read(own.substr(0, 20)).Read(own.substr(20));
  m_line.Read(kSync);
  {
    testsupport::AnswerScript noBoxes;
    RunSession();
    EXPECT_TRUE(noBoxes.Calls().empty());
  }
  EXPECT_EQ(m_page.ChunksWithoutNmea(), 9);

  // Sentence-like text that is not one still counts as a chunk without NMEA: a wrong checksum, a lower-case
  // address, no fields.
  ScriptedLine other;
  platform::MapPort(1, [other] () mutable { return other.OpenDevice(); });
  for (const char* noise : {"$PERC,GPsts,0*00\r\n", "$perc,x\r\n", "$PERC\r\n", "$PE,x\r\n"}) {
    for (int i = 0; i < 3; ++i) other.Read(noise);
  }
  OpenUntilTheBox(L"Baud  Rate set error!!");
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
