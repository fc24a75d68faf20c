#include "platform/base/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {
namespace {

struct ClockState {
  bool isVirtual = false;
  std::uint64_t timeline = 0;
  Millis virtualNow = 0;
  std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
};

ClockState& State() {
  static ClockState state;
  return state;
}

}  // namespace

void Clock::UseVirtual(bool useVirtual) {
  State().isVirtual = useVirtual;
  ++State().timeline;
  State().virtualNow = 0;
  State().realStart = std::chrono::steady_clock::now();
}

bool Clock::IsVirtual() { return State().isVirtual; }

std::uint64_t Clock::Timeline() { return State().timeline; }

Millis Clock::Now() {
  if (State().isVirtual) return State().virtualNow;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               State().realStart)
      .count();
}

void Clock::WaitUntil(Millis when) {
  if (State().isVirtual) {
    State().virtualNow = std::max(State().virtualNow, when);
    return;
  }
  const Millis now = Now();
  if (when > now) std::this_thread::sleep_for(std::chrono::milliseconds(when - now));
}

void Clock::Advance(Millis delta) {
  if (State().isVirtual && delta > 0) State().virtualNow += delta;
}

}  // namespace platform

DWORD GetTickCount() { return DWORD(platform::Clock::Now()); }
