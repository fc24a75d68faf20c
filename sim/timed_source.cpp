#include "sim/timed_source.h"

#include "platform/base/clock.h"

namespace sim {

int TimedSource::Read(BYTE* buffer, int n, const COMMTIMEOUTS& timeouts) {
  if (Failed()) return -1;
  BeforeRead();
  return platform::TimedRead(
      buffer, n, timeouts,
      [this]() -> long long {
        const long long us = NextByteUs();
        return us < 0 ? -1 : (us + 999) / 1000;
      },
      [this] { return TakeByte(); });
}

int TimedSource::ReadArrived(BYTE* buffer, int n) {
  if (Failed()) return -1;
  BeforeRead();
  const long long nowUs = platform::Clock::Now() * 1000;
  int count = 0;
  while (count < n) {
    const long long next = NextByteUs();
    if (next < 0 || next > nowUs) break;
    buffer[count++] = TakeByte();
  }
  return count;
}

}  // namespace sim
