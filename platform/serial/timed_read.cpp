#include <algorithm>
#include <limits>

#include "platform/base/clock.h"
#include "platform/events/waits.h"
#include "platform/serial/serial_device.h"

namespace platform {

int TimedRead(BYTE* buffer, int n, const COMMTIMEOUTS& timeouts,
              const std::function<long long()>& nextByteTime, const std::function<BYTE()>& takeByte) {
  if (n <= 0) return 0;
  const Millis interval = timeouts.ReadIntervalTimeout;
  const bool hasTotal = timeouts.ReadTotalTimeoutConstant != 0 || timeouts.ReadTotalTimeoutMultiplier != 0;
  const bool atOnce = interval == std::numeric_limits<DWORD>::max() && !hasTotal;
  const Millis start = Clock::Now();
  const Millis deadline =
      start + Millis(timeouts.ReadTotalTimeoutConstant) + Millis(timeouts.ReadTotalTimeoutMultiplier) * n;

  int got = 0;
  while (got < n) {
    const Millis now = Clock::Now();
    // The moment the read gives up if no byte comes before it (-1: never).
    Millis giveUp = hasTotal ? deadline : -1;
    if (atOnce) giveUp = now;
    if (interval > 0 && !atOnce && got > 0) giveUp = giveUp < 0 ? now + interval : std::min(giveUp, now + interval);

    const Millis next = nextByteTime();
    if (next < 0 || (giveUp >= 0 && next > giveUp)) {
      // Nothing more in time; a source that will never send cannot be waited for.
      if (giveUp >= 0) WaitAlive(giveUp);
      break;
    }
    // The user acting first ends the read with what it has.
    if (next > now && WaitAlive(next) == WaitEnd::kInput) break;
    buffer[got++] = takeByte();
  }
  return got;
}

}  // namespace platform
