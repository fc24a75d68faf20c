#include "platform/events/scheduled_input.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {
namespace {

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
