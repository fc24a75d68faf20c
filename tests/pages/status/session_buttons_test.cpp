// Whole sessions against the simulated receiver on COM1, on the virtual clock:
// the buttons, the start-of-session checks and the recovery from SiRF binary.
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "link/sirf_sentences.h"
#include "platform/base/clock.h"
#include "platform/events/message_queue.h"
#include "platform/serial/serial_device.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "sim/sim_receiver.h"
#include "tests/pages/status/cn_page_fixture.h"

namespace {

using testsupport::At;
using testsupport::Click;
using testsupport::IsEnabled;
using testsupport::Selection;

constexpr platform::Millis kOpenPause = 3000;

class ConnectionSessionTest : public CnPageTest {
 protected:
  void Connect(sim::ReceiverOptions options) {
    m_rx = std::make_shared<sim::SimReceiver>(options);
    platform::MapPort(1, [rx = m_rx] { return rx->OpenDevice(); });
  }
  // Opens COM1 and runs the session; Close is clicked at `closeAt` unless the
  // session ended before.
  void RunSessionUntil(platform::Millis closeAt) {
    At(closeAt, [this] {
      if (m_page.IsRunning()) Click(m_page, gps_status_dialog::IDC_CLOSE);
    });
    Click(m_page, gps_status_dialog::IDC_OPEN);
    testsupport::Pump();
  }
  int Count(const std::string& command) const {
    const auto commands = m_rx->CommandsReceived();
    return int(std::count(commands.begin(), commands.end(), command));
  }

  std::shared_ptr<sim::SimReceiver> m_rx;
};

TEST_F(ConnectionSessionTest, LiveSessionShowsFixSatellitesAndColouredBars) {
  Connect({});
  std::set<std::wstring> fixTexts;
  bool runningButtons = false;
  for (platform::Millis t = kOpenPause + 1000; t < kOpenPause + 120000; t += 1000) {
    At(t, [&, t] {
      fixTexts.insert(Field(gps_status_dialog::IDC_FIX).str());
      if (t == kOpenPause + 1000) {
        runningButtons = !IsEnabled(m_page, gps_status_dialog::IDC_OPEN) && IsEnabled(m_page, gps_status_dialog::IDC_CLOSE) &&
                         IsEnabled(m_page, gps_status_dialog::IDC_RESET) && IsEnabled(m_page, gps_status_dialog::IDC_FAC);
      }
    });
  }
  RunSessionUntil(kOpenPause + 120000);
  EXPECT_TRUE(runningButtons);
  EXPECT_TRUE(fixTexts.count(L"No"));
  EXPECT_TRUE(fixTexts.count(L"3D") || fixTexts.count(L"2D"));
  EXPECT_EQ(g_fixSeen, 1);
  EXPECT_TRUE(g_navigation.time.hours.has_value());  // an RMC came
  EXPECT_FALSE(Field(gps_status_dialog::IDC_VIEW_SV).IsEmpty());

  // Every slot with a strong signal has a bar: green when used in the fix, blue otherwise.
  m_page.SendMessage(WM_PAINT);
  int green = 0, blue = 0;
  for (int slot = 0; slot < CCnPage::kSlots; ++slot) {
    if (m_page.SatSnrs()[slot] <= 25) continue;
    const int prn = m_page.SatPrns()[slot];
    const bool used = std::find(m_page.UsedPrns(), m_page.UsedPrns() + 12, prn) != m_page.UsedPrns() + 12;
    const QImage* surface = m_page.BarControl(slot)->GetSurface();
    const QRgb left = surface->pixel(0, surface->height() / 2) & 0xFFFFFF;
    EXPECT_EQ(left, used ? 0x00FF00u : 0x0000FFu) << "slot " << slot;
    (used ? green : blue)++;
  }
  EXPECT_GT(green, 0);
  ExpectClosedButtons();
}

TEST_F(ConnectionSessionTest, CloseTakesEffectAtOnceAndTheLoopReturns) {
  Connect({});
  bool closedAtOnce = false;
  At(kOpenPause + 5000, [&] {
    Click(m_page, gps_status_dialog::IDC_CLOSE);
    testsupport::Pump();  // still inside the Open handler
    closedAtOnce = m_page.IsRunning() == 0 && !g_gpsPort.IsOpen() &&
                   IsEnabled(m_page, gps_status_dialog::IDC_OPEN) && !IsEnabled(m_page, gps_status_dialog::IDC_CLOSE);
  });
  Click(m_page, gps_status_dialog::IDC_OPEN);
  testsupport::Pump();
  EXPECT_TRUE(closedAtOnce);
  ExpectClosedButtons();
  EXPECT_LT(platform::Clock::Now(), kOpenPause + 8000);
}

// The window closed while Open clears the display: no session starts.
TEST_F(ConnectionSessionTest, SheetClosedWhileOpenClearsTheDisplayStartsNoSession) {
  Connect({});
  bool ranOn = false;  // a session without a window would run for ever: end it
  At(10000, [&] {
    ranOn = m_page.IsRunning();
    if (ranOn) m_page.OnCloseButton();
  });
  Click(m_page, gps_status_dialog::IDC_OPEN);
  PostMessageW(m_sheet->Sheet().GetSafeHwnd(), WM_CLOSE, 0, 0);
  testsupport::Pump();
  EXPECT_TRUE(m_sheet->Sheet().IsEnded());
  EXPECT_FALSE(ranOn);
  EXPECT_EQ(m_page.IsRunning(), 0);
  EXPECT_FALSE(g_gpsPort.IsOpen());
}

TEST_F(ConnectionSessionTest, ResetButtonRestartsTheReceiverAndTheDisplayOnce) {
  Connect({});
  At(kOpenPause + 60000, [this] { Click(m_page, gps_status_dialog::IDC_RESET); });
  int pendingAfterReply = -1;
  At(kOpenPause + 70000, [&] { pendingAfterReply = m_page.IsResetPending(); });
  RunSessionUntil(kOpenPause + 75000);
  EXPECT_EQ(Count(sirf::Reset().ToBytes()), 1);
  EXPECT_EQ(pendingAfterReply, 0);
}

TEST_F(ConnectionSessionTest, FacSendsFactoryThenResetWithItsPauses) {
  g_engineeringMode = 1;
  Reactivate();
  Connect({});
  platform::Millis clickedAt = 0, doneAt = 0;
  At(kOpenPause + 10000, [&] {
    clickedAt = platform::Clock::Now();
    Click(m_page, gps_status_dialog::IDC_FAC);
    testsupport::Pump();
    doneAt = platform::Clock::Now();
  });
  RunSessionUntil(kOpenPause + 12000);
  const auto commands = m_rx->CommandsReceived();
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[0], sirf::FactoryReset().ToBytes());
  EXPECT_EQ(commands[1], sirf::Reset().ToBytes());
  EXPECT_GE(doneAt - clickedAt, 2500);
}

TEST_F(ConnectionSessionTest, OpenOnAMissingPortSaysSoOnce) {
  testsupport::AnswerScript answers({{L"COM Port can't open!!", IDOK}});
  Click(m_page, gps_status_dialog::IDC_OPEN);
  testsupport::Pump();
  ASSERT_EQ(answers.Calls().size(), 1u);
  EXPECT_EQ(answers.Calls()[0].caption, CString(L"Error"));
  ExpectClosedButtons();
}

TEST_F(ConnectionSessionTest, SilentReceiverAsksToResetThenGivesUp) {
  Connect({.fault = sim::Fault::Silent});
  testsupport::AnswerScript answers({{L"Read Error!!Reset GPS?", IDYES}, {L"Read Error!!Reset GPS?", IDNO}});
  RunSessionUntil(kOpenPause + 600000);
  ASSERT_EQ(answers.Calls().size(), 2u);
  EXPECT_EQ(answers.Calls()[0].caption, CString(platform::kDefaultMessageBoxCaption));
  EXPECT_EQ(answers.Calls()[0].type & MB_YESNO, MB_YESNO);
  // One read and three retries of 1750 ms each; then the reset, its pause and three more.
  EXPECT_EQ(answers.Calls()[0].at, kOpenPause + 4 * 1750);
  EXPECT_EQ(answers.Calls()[1].at, answers.Calls()[0].at + 1000 + 1000 + 3 * 1750);
  EXPECT_EQ(Count(sirf::Reset().ToBytes()), 1);
  EXPECT_EQ(m_page.IsResetPending(), 1);
  ExpectClosedButtons();
}

TEST_F(ConnectionSessionTest, ReceiverAtAnotherRateEndsTheSessionAfterTheEleventhChunk) {
  Connect({.baudRate = 38400});
  testsupport::AnswerScript answers({{L"Baud  Rate set error!!", IDOK}});
  RunSessionUntil(kOpenPause + 600000);
  ASSERT_EQ(answers.Calls().size(), 1u);
  EXPECT_EQ(answers.Calls()[0].caption, CString(L"test"));
  EXPECT_EQ(m_page.ChunksWithoutNmea(), 10);
  EXPECT_EQ(g_messageLines, 0u);
  ExpectClosedButtons();
}

TEST_F(ConnectionSessionTest, ReceiverInBinaryIsRecoveredAfterYes) {
  Connect({.baudRate = 38400, .startInBinary = true});
  testsupport::SelectItem(m_page, gps_status_dialog::IDC_BAUD_LIST, 3);
  testsupport::AnswerScript answers(
      {{L"Now the GPS is sending SiRF Binary Protocol.\nDo you want to change to NMEA ?", IDYES}});
  RunSessionUntil(kOpenPause + 600000);
  ASSERT_EQ(answers.Calls().size(), 1u);
  EXPECT_EQ(answers.Calls()[0].caption, CString(platform::kDefaultMessageBoxCaption));
  EXPECT_FALSE(m_rx->InBinary());
  EXPECT_EQ(g_gpsPort.GetBaudRate(), 4800u);
  EXPECT_EQ(Selection(m_page, gps_status_dialog::IDC_BAUD_LIST), 0);
  EXPECT_TRUE(g_navigation.time.hours.has_value());  // an RMC came
  ExpectClosedButtons();
}

TEST_F(ConnectionSessionTest, ReceiverInBinaryEndsTheProgramAfterNo) {
  Connect({.baudRate = 38400, .startInBinary = true});
  testsupport::SelectItem(m_page, gps_status_dialog::IDC_BAUD_LIST, 3);
  testsupport::Pump();
  EXPECT_EXIT(
      {
        platform::SetMessageBoxResponder([](const platform::MessageBoxCall& call) {
          std::fprintf(stderr, "box: %s\n", call.text.ToUtf8().c_str());
          return IDNO;
        });
        RunSessionUntil(kOpenPause + 600000);
      },
      testing::ExitedWithCode(1), "box: Now the GPS is sending SiRF Binary Protocol");
}

TEST_F(ConnectionSessionTest, UnpluggedReceiverEndsTheSession) {
  Connect({.fault = sim::Fault::Unplugged, .unplugAtMs = kOpenPause + 5000});
  testsupport::AnswerScript answers({{L"ReadFile cann't work", IDOK}});
  RunSessionUntil(kOpenPause + 600000);
  ASSERT_EQ(answers.Calls().size(), 1u);
  EXPECT_EQ(answers.Calls()[0].caption, CString(L"test"));
  ExpectClosedButtons();
}

TEST_F(ConnectionSessionTest, ExitDuringASessionEndsTheProgram) {
  Connect({});
  At(kOpenPause + 5000, [this] { Click(m_page, gps_status_dialog::IDC_EXIT); });
  EXPECT_EXIT(RunSessionUntil(kOpenPause + 60000), testing::ExitedWithCode(1), "");
}

}  // namespace
