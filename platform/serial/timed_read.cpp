#include <algorithm>
#include <limits>

#include "platform/base/clock.h"
#include "platform/events/waits.h"
#include "platform/serial/serial_device.h"

namespace platform {
namespace {

// Once the stream runs (input ends reads), how its bytes fall into reads
// makes no difference to the lines. On the real clock a read then takes the
// bytes that come one by one in batches, each wait long enough to serve Qt,
// and lets a burst gather past the port's short gap, as a device's read does:
// a click ends it at once and the window shows its change.
constexpr Millis kRunningStreamBatchMs = 50;
constexpr Millis kRunningStreamGapMs = 100;

}  // namespace

int TimedRead(BYTE* buffer, int n, const COMMTIMEOUTS& timeouts, TimedBytes& source) {
  if (n <= 0) return 0;
  const bool running = InputEndsReads::On() && !Clock::IsVirtual();
  const Millis interval = running && timeouts.ReadIntervalTimeout > 0
                              ? std::max<Millis>(timeouts.ReadIntervalTimeout, kRunningStreamGapMs)
                              : Millis(timeouts.ReadIntervalTimeout);
  const bool hasTotal = timeouts.ReadTotalTimeoutConstant != 0 || timeouts.ReadTotalTimeoutMultiplier != 0;
  const bool atOnce = interval == std::numeric_limits<DWORD>::max() && !hasTotal;
  const Millis start = Clock::Now();
  const Millis deadline =
      start + Millis(timeouts.ReadTotalTimeoutConstant) + Millis(timeouts.ReadTotalTimeoutMultiplier) * n;

  int got = 0;
  while (got < n) {
    const Millis now = Clock::Now();
    // The moment the read gives up if no byte comes before it (-1: never):
    // at its total time-out, or once the gap after the last byte is over.
    Millis total = hasTotal ? deadline : -1;
    if (atOnce) total = now;
    Millis giveUp = total;
    if (interval > 0 && !atOnce && got > 0) giveUp = giveUp < 0 ? now + interval : std::min(giveUp, now + interval);

    const Millis next = source.NextByteTime();
    if (next < 0 || (giveUp >= 0 && next > giveUp)) {
      // Nothing more in time; a source that will never send cannot be waited for.
      if (giveUp >= 0) WaitAlive(giveUp);
      break;
    }
    bool input = false;
    if (next > now) {
      // A running stream's line that is whole goes to the lines at once.
      if (running && got > 0 && buffer[got - 1] == '\n') break;
      Millis until = next;
      if (running) {
        until = std::max(next, now + kRunningStreamBatchMs);
        if (giveUp >= 0) until = std::min(until, giveUp);
      } else if (Clock::IsVirtual() && interval > 0) {
        // On the virtual clock a wait costs the same however long: one wait
        // for the rest of the read, where the source knows that its bytes
        // come without a gap, instead of one a byte.
        until = std::max(until, source.ArrivalOf(n - got, interval));
        if (total >= 0) until = std::min(until, total);
      }
      // The user acting first ends the read with what it has.
      input = WaitAlive(until) == WaitEnd::kInput;
    }
    // Every byte there by now, as one after another would have been taken
    // (each in its gap, so only the total time-out can stop them).
    Millis by = input ? Clock::Now() : std::max(Clock::Now(), next);
    if (total >= 0) by = std::min(by, total);
    got += source.TakeArrived(buffer + got, n - got, by);
    if (input) break;
  }
  return got;
}

}  // namespace platform
