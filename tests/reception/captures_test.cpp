// The real receiver recordings played through the real loop.
#include <cstdio>
#include <string>

#include "link/receiver_interface.h"
#include "platform/serial/serial_device.h"
#include "reception/nmea_decoder.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "sim/capture_reader.h"
#include "sim/sim_receiver.h"
#include "tests/pages/status/cn_page_fixture.h"
#include "tests/support/recordings.h"

namespace {

using testsupport::Click;

using testsupport::RecordingPath;

// The recorded lines, without the leading "#" comment lines, as the replay
// sends them.
std::vector<std::string> RecordedLines(const std::string& name) {
  std::vector<std::string> lines;
  const auto reader = sim::CaptureReader::Open(RecordingPath(name));
  std::string piece;
  bool startsEpoch = false;
  while (reader && reader->Next(piece, startsEpoch)) lines.push_back(piece.substr(0, piece.size() - 2));
  return lines;
}

// The latest sentence of `type` from a talker gpsview knows: a GP line whole,
// another talker's from its "$" on.
std::string LastSentence(const std::vector<std::string>& lines, const std::string& type) {
  std::string last;
  for (const auto& line : lines) {
    std::size_t tag = std::string::npos;
    for (const wchar_t* talker : kTalkers) tag = std::min(tag, line.find("$" + CString(talker).ToBytes() + type));
    if (tag != std::string::npos) last = line.compare(tag + 1, 2, "GP") == 0 ? line : line.substr(tag);
  }
  return last;
}

// Recorded bytes as the loop's text holds them, one character each.
std::wstring AsText(const std::string& bytes) {
  std::wstring text;
  for (const char byte : bytes) text += wchar_t(static_cast<unsigned char>(byte));
  return text;
}

class CapturesTest : public CnPageTest, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    CnPageTest::SetUp();
    sim::RegisterSerialSources();
  }
  void Replay(const std::string& name, platform::Millis closeAt) {
    platform::MapPort(1, "replay:" + RecordingPath(name));
    testsupport::At(closeAt, [this] {
      if (m_page.IsRunning()) Click(m_page, gps_status_dialog::IDC_CLOSE);
    });
    Click(m_page, gps_status_dialog::IDC_OPEN);
    testsupport::Pump();
  }
};

TEST_P(CapturesTest, EveryLineArrivesAndIsRouted) {
  const auto lines = RecordedLines(GetParam());
  ASSERT_FALSE(lines.empty());
  testsupport::AnswerScript noBoxes;
  Replay(GetParam(), 3000 + 30 * 60 * 1000);
  EXPECT_TRUE(noBoxes.Calls().empty());
  EXPECT_EQ(g_messageLines, lines.size());
  EXPECT_EQ(g_navigation, nmea::DecodeRmc(AsText(LastSentence(lines, "RMC"))).navigation);
  const std::string lastGsa = LastSentence(lines, "GSA");
  EXPECT_EQ(g_dops, nmea::DecodeGsa(AsText(lastGsa)).dops);
  if (!lastGsa.empty()) {
    EXPECT_TRUE(g_fixText == L"No" || g_fixText == L"2D" || g_fixText == L"3D" || g_fixText.Find(L"+DGPS") > 0)
        << g_fixText.ToUtf8();
  }
  EXPECT_EQ(m_page.IsRunning(), 0);
}

INSTANTIATE_TEST_SUITE_P(NmeaRecordings, CapturesTest,
                         testing::Values("haicom-305N.log", "bu353s4.log", "et-332.log", "sirfstarv-nmea.log",
                                         "neo-m8n.log", "quectel-l76k-nmea.log", "st-teseo-liv3f.log",
                                         "ublox-zed-f9t-ubx_nmea_l5.log"));

// The simulated u-blox receiver through the port: its frames logged by name
// and shown from the sky, with the fix, place and used satellites it sent.
TEST_F(CapturesTest, SimulatedUbxReceiverIsShownFromItsFrames) {
  platform::MapPort(1, "sim:ubx,seed=3");
  testsupport::At(25000, [this] { Click(m_page, gps_status_dialog::IDC_CLOSE); });
  testsupport::AnswerScript noBoxes;
  Click(m_page, gps_status_dialog::IDC_OPEN);
  testsupport::Pump();
  EXPECT_TRUE(noBoxes.Calls().empty());
  EXPECT_EQ(g_fixText, CString(L"3D"));
  EXPECT_EQ(g_navigation.latitude.degrees, 27);
  EXPECT_EQ(g_navigation.latitude.hemisphere, L'S');
  EXPECT_EQ(g_navigation.longitude.degrees, 153);
  EXPECT_EQ(g_navigation.date, (reception::UtcDate{17, 12, 26}));
  EXPECT_TRUE(g_messageLog.Find(L"\r\nUBX NAV-PVT 92\r\nUBX NAV-DOP 18\r\nUBX NAV-SAT ") >= 0);
  const int inView = g_sky.InView();
  EXPECT_GE(inView, 8);
  int used = 0;
  for (int slot = 0; slot < CCnPage::kSlots; ++slot) {
    EXPECT_EQ(m_page.SlotSystem(slot), slot < inView ? gnss::System::kGps : gnss::System::kNone) << slot;
    used += slot < inView && m_page.BarColour(slot) == CCnPage::kBarUsed;
  }
  EXPECT_EQ(used, int(g_sky.UsedNumbers().size()));
  EXPECT_GE(used, 4);
}

class BinaryCaptureTest : public CnPageTest {};

TEST_F(BinaryCaptureTest, LeadsToTheBinaryQuestion) {
  sim::RegisterSerialSources();
  platform::MapPort(1, "replay:" + RecordingPath("sirfstarv.log"));
  EXPECT_EXIT(
      {
        platform::SetMessageBoxResponder([](const platform::MessageBoxCall& call) {
          std::fprintf(stderr, "box: %s\n", call.text.ToUtf8().c_str());
          return IDNO;
        });
        Click(m_page, gps_status_dialog::IDC_OPEN);
        testsupport::Pump();
      },
      testing::ExitedWithCode(1), "box: Now the GPS is sending SiRF Binary Protocol");
}

}  // namespace
