// Headless transcript of a recording: on the virtual clock, COM1 replays the
// capture; the user shows the Position page once, comes back to GPS Status,
// picks COM1 and the baud rate, presses Open and answers every question with
// Yes. Each second of virtual time becomes one JSON line of what the pages
// show, until five seconds after the capture has been played (or the session
// has ended); then the session is closed and the sheet with it.
#pragma once
#include <functional>
#include <string>

namespace app {

struct TranscriptOptions {
  std::string capture;
  unsigned baud = 4800;
};

// Receives each line (without a line end) as soon as its second is over.
using TranscriptSink = std::function<void(const std::string& line)>;

// Puts the replay behind COM1 and schedules the user's part, starting now;
// call before the application runs. Returns an error text, empty when the
// run is set up. If the program ends early (exit) after a message box, the
// seconds up to that box are still written.
std::string ScheduleTranscript(const TranscriptOptions& options, TranscriptSink sink);

}  // namespace app
