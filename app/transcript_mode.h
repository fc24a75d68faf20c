// Headless transcript of a recording: on the virtual clock, COM1 replays the
// capture; the user shows the Position page once, comes back to GPS Status,
// picks COM1 and the baud rate, presses Open and answers every question with
// Yes. Each second of virtual time becomes one JSON line of what the pages
// show, until five seconds after the capture has been played (or the session
// has ended); then the session is closed and the sheet with it.
#pragma once
#include <string>

#include "app/driven_session.h"

namespace app {

struct TranscriptOptions {
  std::string capture;
  unsigned baud = 4800;
};

// Puts the replay behind COM1 and schedules the user's part, starting now;
// call before the application runs. Returns an error text, empty when the
// run is set up. If the program ends early (exit) after a message box, the
// seconds up to that box are still written.
std::string ScheduleTranscript(const TranscriptOptions& options, TranscriptSink sink);

// The Baud list item of `baud`, or -1 when the list has no such rate.
int BaudIndex(unsigned baud);

}  // namespace app
