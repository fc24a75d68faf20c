#include "platform/system/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/windows/messages.h"

namespace platform {
namespace {

struct ClockState {
  bool isVirtual = false;
  Millis virtualNow = 0;
  std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
};

ClockState& State() {
  static ClockState state;
  return state;
}

struct ScheduledInput {
  Millis when;
  std::uint64_t order;
  std::function<void()> action;
  bool byUser;  // false: a check
};

std::vector<ScheduledInput>& Inputs() {
  static std::vector<ScheduledInput> inputs;
  return inputs;
}

std::uint64_t g_inputOrder = 0;
// The moment of the scheduled input now running, -1 when none runs.
Millis g_runningInputTime = -1;

}  // namespace

void Clock::UseVirtual(bool useVirtual) {
  State().isVirtual = useVirtual;
  State().virtualNow = 0;
  State().realStart = std::chrono::steady_clock::now();
}

bool Clock::IsVirtual() { return State().isVirtual; }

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

void ScheduleInput(Millis when, std::function<void()> action) {
  Inputs().push_back({when, g_inputOrder++, std::move(action), true});
}

void ScheduleCheck(Millis when, std::function<void()> action) {
  Inputs().push_back({when, g_inputOrder++, std::move(action), false});
}

void RunDueInput() {
  for (;;) {
    auto& inputs = Inputs();
    auto due = std::min_element(inputs.begin(), inputs.end(), [](const auto& a, const auto& b) {
      return a.when != b.when ? a.when < b.when : a.order < b.order;
    });
    if (due == inputs.end() || due->when > Clock::Now()) return;
    auto action = std::move(due->action);
    const Millis outer = g_runningInputTime;
    g_runningInputTime = due->when;
    inputs.erase(due);
    action();
    g_runningInputTime = outer;
  }
}

Millis InputTime() { return g_runningInputTime >= 0 ? g_runningInputTime : Clock::Now(); }

namespace {

Millis Earliest(bool usersOnly) {
  Millis next = -1;
  for (const auto& input : Inputs())
    if ((input.byUser || !usersOnly) && (next < 0 || input.when < next)) next = input.when;
  return next;
}

}  // namespace

Millis NextScheduledInput() { return Earliest(false); }

Millis NextUserInput() { return Earliest(true); }

void ClearScheduledInput() { Inputs().clear(); }

}  // namespace platform

void Sleep(DWORD milliseconds) {
  const platform::Millis until = platform::Clock::Now() + milliseconds;
  if (platform::Clock::IsVirtual()) {
    platform::Clock::WaitUntil(until);
  } else {
    platform::WaitAlive(until);
  }
}

DWORD GetTickCount() { return DWORD(platform::Clock::Now()); }
