// A long session with a series running, on the virtual clock: the heap stays
// flat, the message log stays bounded and every log file holds 600 good
// lines. By default it covers half a simulated hour (memory measured over its
// last two thirds); GPSVIEW_SOAK_HOURS=24 runs a whole day (a few minutes of
// real time).
#include <malloc.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "reception/message_log.h"
#include "reception/receiver_state.h"
#include "sim/sim_receiver.h"
#include "tests/robustness/session_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps its own count (gcc ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using robustness::LogLines;
using robustness::ReadFile;

constexpr platform::Millis kHour = 60 * 60 * 1000;

// Bytes the program holds on the heap right now.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

double SoakHours() {
  const char* hours = std::getenv("GPSVIEW_SOAK_HOURS");
  return hours ? std::atof(hours) : 0.5;
}

class SoakTest : public robustness::SessionTest {};

TEST_F(SoakTest, LongSeriesKeepsMemoryFlatAndEveryFileWhole) {
  const platform::Millis end = platform::Millis(SoakHours() * kHour);
  ASSERT_GE(end, kHour / 4) << "too short a stretch to measure";
  const platform::Millis warmUp = end / 3;
  auto rx = std::make_shared<sim::SimReceiver>();
  platform::MapPort(1, [rx] { return rx->OpenDevice(); });
  StartSeriesAt(5000);

  // Measured after the warm-up, when every cache and log has filled once.
  std::size_t heapAfterWarmUp = 0, heapAtEnd = 0;
  int longestMessageLog = 0;
  testsupport::At(warmUp, [&] { heapAfterWarmUp = HeapInUse(); });
  // One sampler that schedules its own next run: a queue of thousands of
  // inputs would cost more than the session.
  std::function<void()> sample = [&] {
    longestMessageLog = std::max(longestMessageLog, g_messageLog.GetLength());
    if (platform::Clock::Now() + 997 < end) testsupport::At(platform::Clock::Now() + 997, sample);
  };
  testsupport::At(warmUp, sample);
  testsupport::At(end, [&] { heapAtEnd = HeapInUse(); });
  CloseAt(end);

  RunSession();

  EXPECT_LE(longestMessageLog, kMessageLogLimit);
  // Flat: no more than a few pages of allocator slack over the whole stretch.
  EXPECT_LT(double(heapAtEnd), double(heapAfterWarmUp) + 256 * 1024)
      << "heap after the warm-up " << heapAfterWarmUp << ", at the end " << heapAtEnd;

  const auto files = LogFiles();
  // A file every ten minutes at one sample a second.
  ASSERT_GE(files.size(), std::size_t(end / (10 * 60 * 1000)));
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto lines = LogLines(ReadFile(files[i]));
    if (i + 1 < files.size()) {
      EXPECT_EQ(lines.size(), 600u) << files[i];
    } else {
      EXPECT_LE(lines.size(), 600u) << files[i];
    }
    for (const auto& line : lines) {
      ASSERT_EQ(line.rfind("BAD", 0), std::string::npos) << files[i] << ": " << line;
    }
  }
}

}  // namespace
