// Headless live session: COM1 stands on any source (a device, sim, replay:,
// tcp:, gpsd:); the user's part is the transcript's (Position page once,
// COM1 and the baud rate, Open), and each second becomes the same JSON line.
// The watch only listens: it answers No to the questions that would send to
// the receiver (a reset, the switch back to NMEA). It ends after the chosen
// number of seconds, when the session ends, or on Ctrl+C, closing the port
// the normal way, or when its lines can no longer be written. gpsview runs it
// on real time.
#pragma once
#include <memory>
#include <string>

#include "app/driven_session.h"
#include "app/standard_output.h"

namespace app {

struct WatchOptions {
  std::string source;
  long long seconds = 0;  // 0: until the session ends or Ctrl+C
  unsigned baud = 4800;
};

// Takes each line; says whether the output is still open.
using WatchSink = std::function<StandardOutput::State(const std::string& line)>;

struct WatchRun {
  enum class End { kRunning, kTimeUp, kSessionOver, kSignal, kReaderGone, kOutputFailed };
  End end = End::kRunning;
  int signal = 0;  // with kSignal
};

// From now on SIGINT and SIGTERM end the watch rather than the process (one
// caught before the watch is scheduled ends it at its start); a second one
// ends the process at once.
void CatchWatchSignals();

// Puts the source behind COM1 and schedules the user's part, starting now;
// call before the application runs. The record says how the run ended.
std::shared_ptr<WatchRun> ScheduleWatch(const WatchOptions& options, WatchSink sink);

// 0 when the seconds ran out or the reader of the lines went away (| head),
// 1 when the session ended by itself (the port could not be opened, the
// source went away, no NMEA), 3 when a line could not be written (a full
// disk), 128 + the signal's number after Ctrl+C (130) or SIGTERM (143).
int WatchExitStatus(const WatchRun& run);

}  // namespace app
