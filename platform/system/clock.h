// The one clock behind every pause, timer and serial time-out. The program
// runs on real time; tests and the headless modes run on a virtual clock where
// a pause returns at once with the clock moved on.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/windows/win_types.h"

namespace platform {

using Millis = std::int64_t;

class Clock {
 public:
  // Switch the process to the virtual clock (starting at 0 ms) or back to real time.
  static void UseVirtual(bool useVirtual);
  static bool IsVirtual();
  // Milliseconds since the clock started.
  static Millis Now();
  // Wait until the clock reads `when` (real: sleep; virtual: jump forward).
  static void WaitUntil(Millis when);
  // Virtual clock only: move forward by delta (ignored on real time).
  static void Advance(Millis delta);
};

// Simulated user input: a callback that runs from the message pump once the
// clock has reached `when`, as if the user had acted then (tests and headless
// drivers use it to click, type and switch tabs at a chosen moment).
void ScheduleInput(Millis when, std::function<void()> action);
// Runs every scheduled input that is due; called by the pump.
void RunDueInput();
// When the user input being handled was made: for scheduled input the moment
// it was scheduled for (it runs late when a handler blocked meanwhile),
// otherwise now.
Millis InputTime();
// Time of the earliest scheduled input, or -1.
Millis NextScheduledInput();
// Drops all scheduled input (tests).
void ClearScheduledInput();

}  // namespace platform

void Sleep(DWORD milliseconds);
DWORD GetTickCount();
