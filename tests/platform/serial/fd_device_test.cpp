// The rules a read keeps on the real clock (the port's gap and time-outs, a
// running stream's gather, the burst beat), tried on a line played on the
// virtual clock: each byte comes at a moment the test sets, so what a rule
// does is seen to the millisecond whatever the machine's load.
#include "platform/serial/fd_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "tests/support/platform_harness.h"

namespace {

using platform::Clock;
using platform::FdDevice;
using platform::Millis;
using platform::WaitEnd;

constexpr COMMTIMEOUTS kLinkTimeouts{20, 15, 1000, 15, 1000};

// The line's reading end: a pipe has no rate to set.
class PipeDevice : public FdDevice {
 public:
  using FdDevice::FdDevice;
  bool Configure(const DCB&) override { return true; }
};

class PlayedLineTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
    m_in = ends[1];
    m_device = std::make_unique<PipeDevice>(ends[0], FdDevice::Kind::Tty);
    m_device->PlayOnVirtualClock([this](Millis until, bool forBytes) { return Wait(until, forBytes); });
  }
  void TearDown() override {
    m_device.reset();
    close(m_in);
    PlatformTest::TearDown();
  }

  // The receiver sends `bytes` at `when` (in the order they are given).
  void SendAt(Millis when, const std::string& bytes) { m_sends.push_back({when, bytes}); }

  std::string Read(int n, const COMMTIMEOUTS& timeouts = kLinkTimeouts) {
    Deliver(Clock::Now());
    std::string buffer(std::size_t(n), '\0');
    const int got = m_device->Read(reinterpret_cast<BYTE*>(buffer.data()), n, timeouts);
    buffer.resize(std::size_t(std::max(got, 0)));
    return buffer;
  }

  // The waits that watched the line for bytes: a read that sleeps on the beat has none.
  int m_watches = 0;

 private:
  struct Send {
    Millis when;
    std::string bytes;
  };

  void Deliver(Millis until) {
    for (; m_next < m_sends.size() && m_sends[m_next].when <= until; ++m_next) {
      ASSERT_EQ(write(m_in, m_sends[m_next].bytes.data(), m_sends[m_next].bytes.size()),
                ssize_t(m_sends[m_next].bytes.size()));
    }
  }

  WaitEnd Wait(Millis until, bool forBytes) {
    if (forBytes) {
      ++m_watches;
      if (m_next < m_sends.size() && m_sends[m_next].when <= until) {
        Clock::WaitUntil(m_sends[m_next].when);
        Deliver(Clock::Now());
        return WaitEnd::kReady;
      }
    }
    Deliver(until);
    Clock::WaitUntil(until);
    return WaitEnd::kTime;
  }

  int m_in = -1;
  std::unique_ptr<PipeDevice> m_device;
  std::vector<Send> m_sends;
  std::size_t m_next = 0;
};

TEST_F(PlayedLineTest, AReadEndsAtItsTotalTimeOutOrAGapAfterTheLastByte) {
  const COMMTIMEOUTS timeouts{20, 0, 60, 0, 0};
  EXPECT_EQ(Read(50, timeouts), "");
  EXPECT_EQ(Clock::Now(), 60) << "an empty line waits out the total time-out";

  SendAt(70, "0123456789");
  EXPECT_EQ(Read(50, timeouts), "0123456789");
  EXPECT_EQ(Clock::Now(), 70 + 20) << "the gap after the last byte ends the read";
}

// Once the stream runs, a read lets a burst gather past the port's short gap:
// the halves of a sentence 40 ms apart come back as one read.
TEST_F(PlayedLineTest, ARunningStreamsReadGathersABurstPastTheShortGap) {
  const COMMTIMEOUTS timeouts{20, 0, 400, 0, 0};
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "stream running" : "session starting");
    const platform::InputEndsReads inputEndsReads(running);
    const Millis start = Clock::Now();
    SendAt(start, "$GPGGA,");
    SendAt(start + 40, "120000.000");
    if (running) {
      EXPECT_EQ(Read(50, timeouts), "$GPGGA,120000.000");
    } else {
      EXPECT_EQ(Read(50, timeouts), "$GPGGA,");
      EXPECT_EQ(Read(50, timeouts), "120000.000");
    }
    Clock::WaitUntil(Clock::Now() + 1000);
  }
}

// A running stream's burst that ends at a line end comes back once it had
// time to gather: the read does not wait for a gap to end it as well.
TEST_F(PlayedLineTest, ARunningStreamsBurstEndingAtALineEndComesBackOnceGathered) {
  const platform::InputEndsReads inputEndsReads(true);
  SendAt(0, "$GPGGA,1*00\r\n");
  SendAt(40, "$GPRMC,2*00\r\n");
  EXPECT_EQ(Read(50), "$GPGGA,1*00\r\n$GPRMC,2*00\r\n");
  EXPECT_EQ(Clock::Now(), 100) << "a gather after the first bytes, not a gap after the last ones as well";
}

// A receiver on a steady beat, read as the program reads a running stream:
// once the reads sleep on the beat, every burst still comes back whole, in
// order and within a gather of being sent, and one that comes late is taken
// when it comes rather than held back until the beat after it.
TEST_F(PlayedLineTest, ASteadyBeatsBurstsComeBackSoonAndALateOneIsNotHeldBack) {
  const platform::InputEndsReads inputEndsReads(true);
  constexpr int kBursts = 12, kLate = 7;
  constexpr Millis kPeriod = 300, kGather = 100, kLateBy = 130;
  const auto Burst = [](int i) {
    return "$GPGGA," + std::to_string(i) + "*00\r\n$GPRMC," + std::to_string(i) + "*00\r\n";
  };
  std::vector<Millis> sent;
  for (int i = 0; i < kBursts; ++i) {
    // Later than its beat by more than a gather: a look on the beat finds nothing.
    sent.push_back(i * kPeriod + (i == kLate ? kLateBy : 0));
    SendAt(sent.back(), Burst(i));
  }
  std::string expected, read;
  std::vector<int> watches;
  for (int i = 0; i < kBursts; ++i) {
    expected += Burst(i);
    const int watchesBefore = m_watches;
    while (read.size() < expected.size()) read += Read(50);
    EXPECT_EQ(read, expected) << "burst " << i;
    EXPECT_LE(Clock::Now() - sent[std::size_t(i)], kGather) << "burst " << i << "; held to the next beat, 300";
    watches.push_back(m_watches - watchesBefore);
  }
  // The first burst is there when the reads begin; the next three are watched
  // for until two equal periods confirm the beat, and then the reads sleep on
  // it without watching the line. The late one is watched for once its look
  // found nothing, and three more bursts seen arriving confirm the beat again.
  EXPECT_EQ(watches, (std::vector<int>{0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0}));
}

}  // namespace
