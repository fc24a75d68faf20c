// Commands the simulated receiver obeys, and the reply lines it sends, as the
// port writes and reads them.
#include <algorithm>
#include <cstdlib>

#include "sim/sim_receiver.h"
#include "tests/sim/port_reader.h"
#include "tests/support/platform_harness.h"

namespace {

using namespace simtest;

// Sends commands to a SimReceiver through an opened device and checks the replies, the sentences
// that follow and what the receiver has recorded. After() is the usual path: it writes the
// commands, then reads the line for a stretch of virtual time and returns complete lines, from
// which Replies() picks the answers. Receiver and device stay the same within a test, so settings,
// bytes received and the position in the stream carry over from one call to the next.
class SimCommandTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    m_receiver = std::make_unique<sim::SimReceiver>();
    m_device = m_receiver->OpenDevice();
  }
  void TearDown() override {
    // The device goes first because it was opened on the receiver.
    m_device.reset();
    m_receiver.reset();
    PlatformTest::TearDown();
  }
  // Sends the sentences, then reads the stream for `ms`.
  std::vector<std::string> After(const std::vector<std::string>& sentences, platform::Millis ms = 2000) {
    for (const auto& s : sentences) EXPECT_TRUE(Send(*m_device, s));
    return Lines(ReadFor(*m_device, ms));
  }
  // The reply lines (not NMEA sentences) in a stretch of the stream.
  std::vector<std::string> Replies(const std::vector<std::string>& lines) {
    std::vector<std::string> replies;
    // Ordinary sentences begin with "$GP", while answers begin with "$PSRF", "$CIS" or "$Version",
    // so the prefix is enough to tell them apart.
    for (const auto& line : lines)
      if (line.rfind("$GP", 0) != 0) replies.push_back(line);
    return replies;
  }
  std::unique_ptr<sim::SimReceiver> m_receiver;
  std::unique_ptr<platform::SerialDevice> m_device;
};

// The replies are compared in order and completely, so a missing, extra or swapped line fails the
// case.
struct ReplyCase {
  std::vector<std::string> commands;
  std::vector<std::string> replies;
};

TEST_F(SimCommandTest, QueriesAnswerWithTheSettingsInForce) {
  // An on time of 300 ms in every 2000 ms reports low power as ON, while 1000 ms in every 1000 ms
  // means that the receiver never sleeps and reports OFF. The checksum digits appear in both
  // cases, *3C and *3c, and both must be accepted.
  const ReplyCase cases[] = {
      {{"$PSRF201,1*39"}, {"$CIS GSW3.2.4_3.1.00.12-SDK003P1.01a"}},
      {{"$PSRF201,4*3C"}, {"$PSRF201:Date 2004/04/01", "$PSRF201:Set_WAAS:OFF", "$PSRF201:setWAASPrn:0"}},
      {{"$PSRF108,01*03", "$PSRF201,4*3c"},
       {"$PSRF201:Date 2004/04/01", "$PSRF201:Set_WAAS:ON", "$PSRF201:setWAASPrn:0"}},
      {{"$PSRF109,120*30", "$PSRF201,4*3c"},
       {"$PSRF201:Date 2004/04/01", "$PSRF201:Set_WAAS:EGNOS", "$PSRF201:setWAASPrn:120"}},
      // WAAS satellites report the same mode word.
      {{"$PSRF109,134*35", "$PSRF201,4*3c"},
       {"$PSRF201:Date 2004/04/01", "$PSRF201:Set_WAAS:EGNOS", "$PSRF201:setWAASPrn:134"}},
      {{"$PSRF109,134*35", "$PSRF108,00*02", "$PSRF201,4*3c"},
       {"$PSRF201:Date 2004/04/01", "$PSRF201:Set_WAAS:OFF", "$PSRF201:setWAASPrn:134"}},
      {{"$PSRF201,5*3d"}, {"$PSRF201:LowPower:OFF", "$PSRF201:OnTimeMs:1000", "$PSRF201:LPIntervalMs:1000"}},
      {{"$PSRF107,0,300,2000*0C", "$PSRF201,5*3d"},
       {"$PSRF201:LowPower:ON", "$PSRF201:OnTimeMs:300", "$PSRF201:LPIntervalMs:2000"}},
      {{"$PSRF107,0,900,10000*35", "$PSRF107,0,1000,1000*3D", "$PSRF201,5*3d"},
       {"$PSRF201:LowPower:OFF", "$PSRF201:OnTimeMs:1000", "$PSRF201:LPIntervalMs:1000"}},
      // Out of range: PRN 119 is no SBAS satellite, 1 s cannot hold 1100 ms on time.
      {{"$PSRF109,119*3A", "$PSRF107,0,1100,1000*3C", "$PSRF201,4*3c", "$PSRF201,5*3d"},
       {"$PSRF201:Date 2004/04/01", "$PSRF201:Set_WAAS:OFF", "$PSRF201:setWAASPrn:0", "$PSRF201:LowPower:OFF",
        "$PSRF201:OnTimeMs:1000", "$PSRF201:LPIntervalMs:1000"}},
  };
  for (const auto& c : cases) {
    // Gives each case a fresh receiver, within the set-up and tear-down that the framework runs
    // itself. Otherwise a setting such as WAAS ON would still be in force for the next case.
    SetUp();
    ReadFor(*m_device, 1500);
    EXPECT_EQ(Replies(After(c.commands)), c.replies) << c.commands.back();
    TearDown();
  }
}

TEST_F(SimCommandTest, RepliesFollowTheSentencesAlreadyOnTheLine) {
  BYTE buffer[50];
  ASSERT_EQ(m_device->Read(buffer, 20, PortTimeouts()), 20);  // inside the first GGA
  const auto lines = After({"$PSRF201,1*39"}, 1000);
  ASSERT_GE(lines.size(), 3u);
  // The rest of the GGA cut at byte 20 has no "$" and is dropped by Lines(), so GSA is the first
  // complete line. That it comes before the $CIS reply shows that the reply waited its turn.
  EXPECT_EQ(lines[0].substr(0, 6), "$GPGSA");
  EXPECT_EQ(Replies(lines), std::vector<std::string>{"$CIS GSW3.2.4_3.1.00.12-SDK003P1.01a"});
  // Reply lines carry no checksum, so only the "$GP" lines are checked.
  for (const auto& line : lines) EXPECT_TRUE(line.rfind("$GP", 0) != 0 || HasValidChecksum(line)) << line;
}

// Times (seconds of the day) of the sentences with this tag.
std::vector<int> Seconds(const std::vector<std::string>& lines, const std::string& tag) {
  std::vector<int> seconds;
  for (const auto& line : LinesStartingWith(lines, tag)) {
    // GLL has its time in field 5, after the position; the other tags used here have it in field
    // 1.
    const std::string time = Fields(line)[tag == "$GPGLL" ? 5 : 1];
    // "120006.000" gives 12 x 3600 + 0 x 60 + 6 = 43206; the fraction is ignored. The value falls
    // back to 0 at midnight, so gaps across it would come out negative.
    seconds.push_back(std::atoi(time.substr(0, 2).c_str()) * 3600 + std::atoi(time.substr(2, 2).c_str()) * 60 +
                      std::atoi(time.substr(4, 2).c_str()));
  }
  return seconds;
}

// Gaps between consecutive values.
std::vector<int> Steps(const std::vector<int>& values) {
  std::vector<int> steps;
  // Starting at 1 means that an empty list or a single value gives no gaps.
  for (std::size_t i = 1; i < values.size(); ++i) steps.push_back(values[i] - values[i - 1]);
  return steps;
}

TEST_F(SimCommandTest, RateCommandsSetHowOftenEachSentenceComes) {
  ReadFor(*m_device, 1000);
  // VTG every second, GSV every second, GGA off; the epoch already on the
  // line keeps the old rates.
  auto lines = After({"$PSRF103,05,00,01,01*20", "$PSRF103,03,00,01,01*26", "$PSRF103,00,00,00,01*24"}, 10000);
  // RMC keeps its rate of one a second throughout, so its count serves as the number of epochs.
  const std::size_t epochs = LinesStartingWith(lines, "$GPRMC").size();
  ASSERT_GE(epochs, 9u);
  // One epoch may lack VTG, the one already on the line when the command arrived.
  EXPECT_GE(LinesStartingWith(lines, "$GPVTG").size(), epochs - 1);
  std::size_t gsvGroups = 0;
  // A GSV report can take several sentences. Field 2 is the number within the report, so counting
  // those with "1" counts reports and not sentences.
  for (const auto& line : LinesStartingWith(lines, "$GPGSV")) gsvGroups += Fields(line)[2] == "1";
  EXPECT_GE(gsvGroups, epochs - 1);
  EXPECT_LE(LinesStartingWith(lines, "$GPGGA").size(), 1u);
  // GLL every 3 s.
  lines = After({"$PSRF103,01,00,03,01*26"}, 10000);
  // Three sentences three seconds apart give two gaps.
  EXPECT_EQ(Steps(Seconds(lines, "$GPGLL")), (std::vector<int>{3, 3}));
}

TEST_F(SimCommandTest, RestartSendsVersionLineThenStartsCold) {
  // Runs for longer than the 4 + 15 s in which the fix comes back below, so the missing fix after
  // the command is the work of the restart.
  ReadFor(*m_device, 20000);
  auto lines = After({"$PSRF101,0,0,0,0,0,0,12,8*1c"}, 4000);  // lower-case checksum, as the program stores it
  EXPECT_EQ(Replies(lines), std::vector<std::string>{"$Version GSW3.2.4_3.1.00.12-SDK003P1.01a"});
  const auto gsa = LinesStartingWith(lines, "$GPGSA");
  ASSERT_GE(gsa.size(), 3u);
  // Mode 1 in GSA means no fix and 3 a three-dimensional one; "V" in RMC marks the data as not
  // valid.
  EXPECT_EQ(Fields(gsa.back())[2], "1");
  EXPECT_EQ(Fields(LinesStartingWith(lines, "$GPRMC").back())[2], "V");
  lines = Lines(ReadFor(*m_device, 15000));
  EXPECT_EQ(Fields(LinesStartingWith(lines, "$GPGSA").back())[2], "3");
}

TEST_F(SimCommandTest, FactoryCommandRestoresDefaultsAndRestarts) {
  ReadFor(*m_device, 1000);
  // Moves three settings away from their defaults: VTG sent every second, SBAS on and low power
  // with 200 ms on time. Without this the factory command would have nothing to restore.
  After({"$PSRF103,05,00,01,01*20", "$PSRF108,01*03", "$PSRF107,0,200,1000*0E"}, 1000);
  const auto lines = After({"$PSRF203,E*4F", "$PSRF201,4*3c", "$PSRF201,5*3d"}, 3000);
  // The version line has to come before the answers to the two queries, although all three
  // commands were sent together.
  EXPECT_EQ(Replies(lines), (std::vector<std::string>{"$Version GSW3.2.4_3.1.00.12-SDK003P1.01a",
                                                       "$PSRF201:Date 2004/04/01", "$PSRF201:Set_WAAS:OFF",
                                                       "$PSRF201:setWAASPrn:0", "$PSRF201:LowPower:OFF",
                                                       "$PSRF201:OnTimeMs:1000", "$PSRF201:LPIntervalMs:1000"}));
  const auto restart = std::find(lines.begin(), lines.end(), "$Version GSW3.2.4_3.1.00.12-SDK003P1.01a");
  // Looks only at what follows the version line, since VTG from before the restart is allowed. If
  // that line were missing the range would be empty, so the check depends on the comparison of the
  // replies above.
  EXPECT_TRUE(LinesStartingWith({restart, lines.end()}, "$GPVTG").empty());
}

TEST_F(SimCommandTest, TricklePowerSendsOnlyEveryInterval) {
  ReadFor(*m_device, 1000);
  const auto seconds = Seconds(After({"$PSRF107,0,200,2000*0D"}, 10000), "$GPRMC");
  ASSERT_GE(seconds.size(), 5u);
  // The first RMC may come from the epoch already on the line and is left out. Five times then
  // leave four values and three gaps, hence size() - 2 entries of 2 seconds; the check for at
  // least five keeps that from going below zero.
  EXPECT_EQ(Steps({seconds.begin() + 1, seconds.end()}), std::vector<int>(seconds.size() - 2, 2));
}

TEST_F(SimCommandTest, MalformedSentencesAreIgnoredAndOnlyGoodOnesRecorded) {
  ReadFor(*m_device, 1000);
  const std::string noise[] = {
      "$PSRF201,1*38",       // wrong checksum
      "$PSRF201,1",          // no checksum
      "$PSRF201,1*3",        // one digit
      "PSRF201,1*39",        // no "$"
      "$PSRF201,1*39junk",   // text after the checksum
      "$PSRF201,1,2*27",     // too many fields
      "$PSRF109,abc*63",     // not a number
      "$PSRF103,07,00,01,01*22",  // no such message
      std::string(300, 'x'),
  };
  std::size_t written = 0;
  for (const auto& s : noise) {
    ASSERT_TRUE(Send(*m_device, s));
    // Send() adds CR, LF and a zero byte to each sentence.
    written += s.size() + 3;
  }
  const auto lines = Lines(ReadFor(*m_device, 2000));
  EXPECT_TRUE(Replies(lines).empty());
  // Raw bytes are kept whatever becomes of the sentence, so the count covers the noise too.
  EXPECT_EQ(m_receiver->BytesReceived().size(), written);
  // Checksum-correct sentences are recorded even when the receiver cannot act on them.
  EXPECT_EQ(m_receiver->CommandsReceived(), (std::vector<std::string>{"$PSRF201,1,2*27", "$PSRF109,abc*63", "$PSRF103,07,00,01,01*22"}));

  // A good command straight after the noise shows that nothing left over from it spoils the next
  // sentence.
  ASSERT_TRUE(Send(*m_device, "$PSRF201,1*39"));
  // Skipping the bytes counted above leaves just this command, 13 characters plus CR, LF and zero.
  EXPECT_EQ(m_receiver->BytesReceived().substr(written), std::string("$PSRF201,1*39\r\n\0", 16));
  EXPECT_EQ(m_receiver->CommandsReceived().back(), "$PSRF201,1*39");
  EXPECT_EQ(Replies(Lines(ReadFor(*m_device, 2000))).size(), 1u);
}

TEST_F(SimCommandTest, CommandSplitOverTwoWritesIsUnderstood) {
  ReadFor(*m_device, 1000);
  // The cut falls inside the command's name, so the receiver has to keep the first part until the
  // rest arrives. The length of 9 keeps the zero byte: six characters, CR, LF and zero.
  const std::string first = "$PSRF20", second = std::string("1,1*39\r\n\0", 9);
  ASSERT_TRUE(m_device->Write(reinterpret_cast<const BYTE*>(first.data()), int(first.size()), {}));
  ASSERT_TRUE(m_device->Write(reinterpret_cast<const BYTE*>(second.data()), int(second.size()), {}));
  EXPECT_EQ(Replies(Lines(ReadFor(*m_device, 2000))).size(), 1u);
}

TEST_F(SimCommandTest, CommandsAtAnotherBaudRateDoNotReachTheReceiver) {
  // The receiver runs at its default 4800, so the two ends now disagree.
  ASSERT_TRUE(m_device->Configure(AtBaud(9600)));
  // The write itself succeeds, as on a real line: the sender cannot tell that the other end reads
  // garbage. Understood, this command would switch the receiver to binary.
  ASSERT_TRUE(Send(*m_device, "$PSRF100,0,38400,8,1,0*3C"));
  EXPECT_FALSE(m_receiver->InBinary());
  EXPECT_TRUE(m_receiver->CommandsReceived().empty());
  // Bytes did arrive, so it is the wrong rate and not a lost write that kept the command from
  // being recognised.
  EXPECT_FALSE(m_receiver->BytesReceived().empty());
}

}  // namespace
