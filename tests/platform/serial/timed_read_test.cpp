// The read rules for sources that produce bytes over time, on the virtual clock.
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/events/waits.h"
#include "platform/serial/serial_device.h"
#include "tests/support/platform_harness.h"

namespace {

using platform::Clock;
using platform::Millis;

// Bytes 'a', 'b', ... arriving at the given clock times; one that `knowsAhead`
// tells when later bytes come, as a replay does.
struct ScriptedSource final : platform::TimedBytes {
  explicit ScriptedSource(std::vector<Millis> times, bool ahead = false) : arrivals(std::move(times)), knowsAhead(ahead) {}

  std::vector<Millis> arrivals;
  bool knowsAhead = false;
  std::size_t next = 0;
  int waitsAhead = 0;

  std::string Read(int n, const COMMTIMEOUTS& timeouts) {
    std::string buffer(std::size_t(n), '\0');
    const int got = platform::TimedRead(reinterpret_cast<BYTE*>(buffer.data()), n, timeouts, *this);
    buffer.resize(std::size_t(got));
    return buffer;
  }

  Millis NextByteTime() override { return next < arrivals.size() ? arrivals[next] : -1; }
  int TakeArrived(BYTE* out, int max, Millis by) override {
    int count = 0;
    while (count < max && next < arrivals.size() && arrivals[next] <= by) {
      out[count++] = BYTE('a' + next % 26);
      ++next;
    }
    return count;
  }
  Millis ArrivalOf(int count, Millis gap) override {
    if (!knowsAhead) return -1;
    std::size_t last = next;
    while (last + 1 < arrivals.size() && last + 1 < next + std::size_t(count) && arrivals[last + 1] - arrivals[last] <= gap) {
      ++last;
    }
    ++waitsAhead;
    return last < arrivals.size() ? arrivals[last] : -1;
  }
};

std::vector<Millis> Every(Millis first, Millis step, int count) {
  std::vector<Millis> times;
  for (int i = 0; i < count; ++i) times.push_back(first + i * step);
  return times;
}

constexpr COMMTIMEOUTS kLink{20, 15, 1000, 15, 1000};

class TimedReadTest : public testsupport::PlatformTest {};

TEST_F(TimedReadTest, ReturnsOnCountGapOrTotalTimeOut) {
  struct Case {
    const char* what;
    std::vector<Millis> arrivals;
    int n;
    COMMTIMEOUTS timeouts;
    std::size_t expectedBytes;
    Millis expectedClock;
  };
  std::vector<Millis> burstThenPause = Every(0, 0, 5);
  burstThenPause.push_back(100);
  const Case cases[] = {
      {"count reached from the buffer", Every(0, 0, 80), 50, kLink, 50, 0},
      {"count reached while bytes trickle in", Every(0, 10, 80), 50, kLink, 50, 490},
      {"gap of more than 20 ms ends the read", burstThenPause, 50, kLink, 5, 20},
      {"a gap of exactly 20 ms does not", {0, 20, 40, 100}, 50, kLink, 3, 60},
      {"nothing arrives: 1000 + 15 n ms", {}, 50, kLink, 0, 1750},
      {"first byte late but in time", {1700}, 50, kLink, 1, 1720},
      {"total time-out cuts a steady stream", Every(0, 10, 500), 50, {20, 0, 100, 0, 0}, 11, 100},
      {"no time-outs: a source that ends returns at once", Every(0, 0, 3), 50, {}, 3, 0},
  };
  // A source that tells when its bytes come is read in fewer waits, with the same bytes at the same moments.
  for (const bool ahead : {false, true}) {
    for (const Case& c : cases) {
      Clock::UseVirtual(true);
      ScriptedSource source{c.arrivals, ahead};
      const std::string got = source.Read(c.n, c.timeouts);
      EXPECT_EQ(got.size(), c.expectedBytes) << c.what << (ahead ? ", known ahead" : "");
      EXPECT_EQ(Clock::Now(), c.expectedClock) << c.what << (ahead ? ", known ahead" : "");
    }
  }
}

TEST_F(TimedReadTest, BytesKeepTheirOrderAcrossReads) {
  for (const bool ahead : {false, true}) {
    ScriptedSource source{Every(0, 5, 60), ahead};
    std::string all = source.Read(50, kLink);
    all += source.Read(50, kLink);
    std::string expected;
    for (int i = 0; i < 60; ++i) expected += char('a' + i % 26);
    EXPECT_EQ(all, expected);
  }
}

TEST_F(TimedReadTest, InputEndsAReadKnownAheadWhereItWouldHaveEndedByteByByte) {
  for (const bool ahead : {false, true}) {
    Clock::UseVirtual(true);
    const Millis start = Clock::Now();
    const platform::InputEndsReads quickInput(true);
    testsupport::At(start + 25, [] {});
    ScriptedSource source{Every(start + 2, 2, 50), ahead};
    EXPECT_EQ(source.Read(50, kLink), "abcdefghijkl") << ahead;  // the bytes of 2 to 24 ms
    EXPECT_EQ(Clock::Now(), start + 25);
    if (ahead) {
      EXPECT_EQ(source.waitsAhead, 1);
    }
    testsupport::Pump();
  }
}

}  // namespace
