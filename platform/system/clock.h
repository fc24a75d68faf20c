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
// Like ScheduleInput, for a look at the program rather than an act of the
// user (a transcript's sample, the end of a test's run): it runs from the
// pump once due, and no read ends early for it.
void ScheduleCheck(Millis when, std::function<void()> action);
// Runs every scheduled input and check that is due; called by the pump.
void RunDueInput();
// When the user input being handled was made: for scheduled input the moment
// it was scheduled for (it runs late when a handler blocked meanwhile),
// otherwise now.
Millis InputTime();
// Time of the earliest scheduled input or check, or -1.
Millis NextScheduledInput();
// Time of the earliest scheduled user input (checks left out), or -1.
Millis NextUserInput();
// Drops all scheduled input (tests).
void ClearScheduledInput();

}  // namespace platform

// A pause on the real clock keeps the windows painted (see WaitAlive).
void Sleep(DWORD milliseconds);
DWORD GetTickCount();
