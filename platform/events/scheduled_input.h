// Simulated user input: tests and the headless drivers click, type and switch
// tabs at a chosen moment of the clock. It runs from the message pump once
// due, as real input would.
#pragma once
#include <functional>

#include "platform/base/clock.h"

namespace platform {

// A callback that runs from the message pump once the clock has reached
// `when`, as if the user had acted then.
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
