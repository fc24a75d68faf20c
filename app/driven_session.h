// A headless session on COM1, driven as a user would: a look at the Position
// page, back to GPS Status, COM1 and the baud rate picked, Open on the whole
// second. Each second of the clock becomes one JSON line of what the pages
// show, with the message boxes of that second, until the run's owner says
// the run is over; then the session is closed and the sheet with it. Runs on
// either clock: the transcript on the virtual one, the watch on real time.
#pragma once
#include <functional>
#include <string>

#include "platform/base/clock.h"

namespace app {

// Receives each line (without a line end) as soon as its second is over.
using TranscriptSink = std::function<void(const std::string& line)>;

struct DrivenSessionPolicy {
  // Asked after the line of each second: true ends the run. `sessionOverAt`
  // is when the session was seen to have ended after Open (-1: not yet).
  std::function<bool(long long second, platform::Millis now, platform::Millis sessionOverAt)> runIsOver;
  // Answers a Yes/No question shown at `at` (IDYES or IDNO); OK boxes get OK.
  std::function<int(platform::Millis at, platform::Millis sessionOverAt)> answer;
};

// Schedules the user's steps and the lines, starting now; call before the
// application runs. `baudIndex` is the Baud list item to pick. If the program
// ends early (exit) after a message box, the seconds up to that box are
// still written.
void ScheduleDrivenSession(int baudIndex, TranscriptSink sink, DrivenSessionPolicy policy);

// Ends the run now, without another line: the session is closed, then the sheet.
void EndDrivenSession();

}  // namespace app
