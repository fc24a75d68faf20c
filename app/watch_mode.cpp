#include "app/watch_mode.h"

#include <csignal>

#include "app/transcript_mode.h"
#include "platform/events/scheduled_input.h"
#include "platform/windows/message_box.h"
#include "platform/serial/serial_device.h"

namespace app {
namespace {

using platform::Millis;

// How often the run looks for a signal; the pump runs the look, so a read or
// a pause in progress finishes first.
constexpr Millis kSignalLookMs = 100;
constexpr int kSessionOverStatus = 1;
constexpr int kOutputFailedStatus = 3;
constexpr int kSignalStatusBase = 128;

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void NoteSignal(int number) { caughtSignal = number; }

void LookForSignal(const std::shared_ptr<WatchRun>& run) {
  if (run->end != WatchRun::End::kRunning) return;
  if (caughtSignal) {
    run->end = WatchRun::End::kSignal;
    run->signal = caughtSignal;
    caughtSignal = 0;
    EndDrivenSession();
    return;
  }
  platform::ScheduleCheck(platform::Clock::Now() + kSignalLookMs, [run] { LookForSignal(run); });
}

}  // namespace

void CatchWatchSignals() {
  caughtSignal = 0;
  struct sigaction action{};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // a second Ctrl+C is not caught
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

std::shared_ptr<WatchRun> ScheduleWatch(const WatchOptions& options, WatchSink sink) {
  auto run = std::make_shared<WatchRun>();
  platform::MapPort(1, options.source);
  const long long lastSecond = options.seconds;
  // A line that cannot be written ends the run at once: nothing after it could be either.
  auto write = [run, sink = std::move(sink)](const std::string& line) {
    if (run->end != WatchRun::End::kRunning) return;
    switch (sink(line)) {
      case StandardOutput::State::kOpen: break;
      case StandardOutput::State::kReaderGone: run->end = WatchRun::End::kReaderGone; break;
      case StandardOutput::State::kFailed: run->end = WatchRun::End::kOutputFailed; break;
    }
  };
  ScheduleDrivenSession(BaudIndex(options.baud), std::move(write),
                        {[run, lastSecond](long long second, Millis, Millis sessionOverAt) {
                           if (run->end != WatchRun::End::kRunning) return true;
                           if (sessionOverAt >= 0) {
                             run->end = WatchRun::End::kSessionOver;
                           } else if (lastSecond > 0 && second >= lastSecond) {
                             run->end = WatchRun::End::kTimeUp;
                           }
                           return run->end != WatchRun::End::kRunning;
                         },
                         [](Millis, Millis) { return IDNO; }});
  LookForSignal(run);
  return run;
}

int WatchExitStatus(const WatchRun& run) {
  switch (run.end) {
    case WatchRun::End::kTimeUp:
    case WatchRun::End::kReaderGone: return 0;
    case WatchRun::End::kOutputFailed: return kOutputFailedStatus;
    case WatchRun::End::kSignal: return kSignalStatusBase + run.signal;
    default: return kSessionOverStatus;
  }
}

}  // namespace app
