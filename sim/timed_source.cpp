#include "sim/timed_source.h"

#include "platform/base/clock.h"

namespace sim {

int TimedSource::Read(BYTE* buffer, int n, const COMMTIMEOUTS& timeouts) {
  if (Failed()) return -1;
  BeforeRead();
  return platform::TimedRead(buffer, n, timeouts, *this);
}

int TimedSource::ReadArrived(BYTE* buffer, int n) {
  if (Failed()) return -1;
  BeforeRead();
  return n > 0 ? TakeArrived(buffer, n, platform::Clock::Now()) : 0;
}

platform::Millis TimedSource::NextByteTime() {
  const long long us = NextByteUs();
  return us < 0 ? -1 : (us + 999) / 1000;
}

// A byte there by millisecond `by` arrived by its last microsecond.
int TimedSource::TakeArrived(BYTE* out, int max, platform::Millis by) {
  const long long byUs = by * 1000;
  int count = 0;
  while (count < max) {
    const long long next = NextByteUs();
    if (next < 0 || next > byUs) break;
    out[count++] = TakeByte();
  }
  return count;
}

}  // namespace sim
