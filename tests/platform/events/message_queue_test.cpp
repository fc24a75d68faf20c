// The message queue: input travels as messages, handlers run only from a
// pump, timers by window and identifier, painting when nothing else waits.
#include "platform/base/clock.h"
#include "platform/events/message_queue.h"
#include "platform/events/waits.h"
#include "tests/platform/windows/test_page.h"
#include "tests/support/platform_harness.h"

namespace {

using platformtest::RecordingPage;
using Events = std::vector<std::string>;
using testsupport::At;
using testsupport::Click;
using testsupport::Pump;
using testsupport::RunFor;

using MessagesTest = platformtest::RecordingPageTest;

TEST_F(MessagesTest, AClickWaitsForThePumpAndIsHandledInsideANestedOne) {
  m_page.onClick = [this](int id) {
    if (id != platformtest::IDC_GO) return;
    Click(m_page, platformtest::IDC_TITLE);  // the user clicks while the handler runs
    Pump();  // the nested pump a handler runs
    m_page.events.push_back("back in go");
  };
  Click(m_page, platformtest::IDC_GO);
  EXPECT_EQ(m_page.events, Events{}) << "no handler runs straight from Qt";
  Pump();
  EXPECT_EQ(m_page.events, (Events{"click 100", "click 113", "back in go"}));
}

TEST_F(MessagesTest, TimersAreToldApartByIdentifierAndCanBeReArmedAndKilled) {
  m_page.SetTimer(10, 1000);
  m_page.SetTimer(1, 3000);
  At(2500, [this] { m_page.SetTimer(10, 1000); });
  At(4200, [this] { m_page.KillTimer(1); });
  RunFor(6000);
  EXPECT_EQ(m_page.events, (Events{"timer 10 at 1000", "timer 10 at 2000", "timer 1 at 3000", "timer 10 at 3500",
                                   "timer 10 at 4500", "timer 10 at 5500"}));
}

TEST_F(MessagesTest, ALongGapBringsOneTimerMessageAndTheBeatGoesOnFromThere) {
  m_page.SetTimer(platformtest::kSecondTimerId, platformtest::kSecondMs);
  Sleep(10000);  // a handler that blocks for ten periods
  Pump();
  RunFor(1000);
  EXPECT_EQ(m_page.events, (Events{"timer 1000 at 10000", "timer 1000 at 11000"}));
}

TEST_F(MessagesTest, PumpingAnEmptyQueueReturnsAtOnce) {
  m_page.SetTimer(platformtest::kSecondTimerId, platformtest::kSecondMs);
  Pump();
  EXPECT_EQ(platform::Clock::Now(), 0);
  EXPECT_EQ(m_page.events, Events{});
}

TEST_F(MessagesTest, InvalidationPaintsOnceAfterEverythingElse) {
  m_page.Invalidate();
  m_page.Invalidate();
  m_page.PostMessage(WM_COMMAND, MAKEWPARAM(platformtest::IDC_GO, BN_CLICKED));
  Pump();
  EXPECT_EQ(m_page.events, (Events{"click 100", "paint"}));
}

TEST_F(MessagesTest, APaintRequestRunsAtOnceEvenOnAHiddenWindow) {
  m_page.ShowWindow(SW_HIDE);
  m_page.Invalidate();
  Pump();
  EXPECT_EQ(m_page.events, Events{}) << "a hidden window is not painted by the pump";
  m_page.SendMessage(WM_PAINT);
  EXPECT_EQ(m_page.events, Events{"paint"});
}

TEST_F(MessagesTest, ADestroyedWindowLeavesNoTimerAndNoMessageBehind) {
  {
    RecordingPage other(platformtest::kPageB);
    ASSERT_TRUE(other.CreateFromTemplate(nullptr));
    other.SetTimer(1, 1000);
    other.PostMessage(WM_COMMAND, MAKEWPARAM(platformtest::IDC_GO, BN_CLICKED));
  }
  EXPECT_FALSE(platform::RunMessageLoopUntil([] { return false; })) << "nothing is left that could happen";
  EXPECT_EQ(platform::Clock::Now(), 0);
}

TEST_F(MessagesTest, TheVirtualLoopJumpsToTheNextTimer) {
  m_page.SetTimer(7, 250);
  EXPECT_TRUE(platform::RunMessageLoopUntil([this] { return !m_page.events.empty(); }));
  EXPECT_EQ(m_page.events, Events{"timer 7 at 250"});
}

}  // namespace
