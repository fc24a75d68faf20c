// Waits on the real clock keep Qt working and end on the line, or on time.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QTimer>

#include "platform/base/clock.h"
#include "platform/events/waits.h"
#include "tests/support/platform_harness.h"

namespace {

// On the real clock a wait for the line keeps Qt working (a Qt timer fires
// meanwhile) and ends when the line has bytes, or when its time is up. The
// suite runs this with and without Qt's glib loop.
class RealClockWaitTest : public testsupport::PlatformTest {};

TEST_F(RealClockWaitTest, ServesQtMeanwhileAndEndsWhenTheLineIsReadyOrTheTimeIsUp) {
  platform::Clock::UseVirtual(false);
  int line[2];
  ASSERT_EQ(pipe2(line, O_NONBLOCK), 0);
  bool served = false;
  QTimer::singleShot(20, [&] { served = true; });
  QTimer::singleShot(60, [&] { ASSERT_EQ(write(line[1], "$", 1), 1); });
  platform::Millis start = platform::Clock::Now();
  // Ready, not timed out: the line ended the wait.
  EXPECT_EQ(platform::WaitAlive(start + 5000, line[0], POLLIN), platform::WaitEnd::kReady);
  EXPECT_TRUE(served);

  char taken;
  ASSERT_EQ(read(line[0], &taken, 1), 1);
  start = platform::Clock::Now();
  EXPECT_EQ(platform::WaitAlive(start + 50, line[0], POLLIN), platform::WaitEnd::kTime);
  EXPECT_GE(platform::Clock::Now() - start, 50);
  close(line[0]);
  close(line[1]);
  platform::Clock::UseVirtual(true);
}

}  // namespace
