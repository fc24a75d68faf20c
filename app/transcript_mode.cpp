#include "app/transcript_mode.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "link/gps_port.h"
#include "platform/serial/serial_device.h"
#include "platform/windows/message_box.h"
#include "sim/capture_replay.h"

namespace app {
namespace {

using platform::Millis;

constexpr Millis kAfterEndMs = 5000;

struct ReplayProgress {
  Millis playedAt = -1;  // when the last byte of the capture was read
  // The file opened to check it, kept for the first open of the port (a
  // pipe can be read only once).
  std::unique_ptr<sim::CaptureReader> firstReader;
};

// The capture replay, watched: the run has to know when all of it was read.
class ObservedReplay final : public platform::SerialDevice {
 public:
  ObservedReplay(std::unique_ptr<sim::CaptureReplay> replay, std::shared_ptr<ReplayProgress> progress)
      : m_replay(std::move(replay)), m_progress(std::move(progress)) {
    m_progress->playedAt = m_replay->Played() ? platform::Clock::Now() : -1;
  }

  bool Configure(const DCB& dcb) override { return m_replay->Configure(dcb); }
  bool Write(const BYTE* data, int n, const COMMTIMEOUTS& timeouts) override {
    return m_replay->Write(data, n, timeouts);
  }
  int Read(BYTE* buffer, int n, const COMMTIMEOUTS& timeouts) override {
    const int count = m_replay->Read(buffer, n, timeouts);
    if (m_progress->playedAt < 0 && m_replay->Played()) m_progress->playedAt = platform::Clock::Now();
    return count;
  }

 private:
  std::unique_ptr<sim::CaptureReplay> m_replay;
  std::shared_ptr<ReplayProgress> m_progress;
};

// Five seconds after nothing more will come: the capture fully read, or the
// session over.
bool PastTheEnd(const ReplayProgress& replay, Millis now, Millis sessionOverAt) {
  const Millis played = replay.playedAt;
  const Millis quiet = played < 0 ? sessionOverAt : sessionOverAt < 0 ? played : std::min(played, sessionOverAt);
  return quiet >= 0 && now >= quiet + kAfterEndMs;
}

}  // namespace

int BaudIndex(unsigned baud) {
  for (int i = 0; i < int(std::size(kBaudRates)); ++i) {
    if (kBaudRates[i] == baud) return i;
  }
  return -1;
}

std::string ScheduleTranscript(const TranscriptOptions& options, TranscriptSink sink) {
  const int baudIndex = BaudIndex(options.baud);
  if (baudIndex < 0) return "the baud rate must be 4800, 9600, 19200, 38400 or 57600";
  // Mended: a file that cannot be read (missing, a directory, no permission)
  // is refused with the reason instead of playing as an empty recording.
  std::string why;
  auto reader = sim::CaptureReader::Open(options.capture, &why);
  if (!reader) return "cannot read " + options.capture + ": " + why;

  auto progress = std::make_shared<ReplayProgress>();
  progress->firstReader = std::move(reader);
  platform::MapPort(1, [path = options.capture, progress]() -> std::unique_ptr<platform::SerialDevice> {
    auto reader = progress->firstReader ? std::move(progress->firstReader) : sim::CaptureReader::Open(path);
    if (!reader) return nullptr;
    return std::make_unique<ObservedReplay>(std::make_unique<sim::CaptureReplay>(std::move(reader), sim::ReplayOptions{}),
                                            progress);
  });
  ScheduleDrivenSession(
      baudIndex, std::move(sink),
      {[progress](long long, Millis now, Millis sessionOverAt) { return PastTheEnd(*progress, now, sessionOverAt); },
       // Yes to everything while the capture plays; a question that keeps
       // coming back after the end (a silent port) gets No, so the run ends.
       [progress](Millis at, Millis sessionOverAt) {
         return PastTheEnd(*progress, at, sessionOverAt) ? IDNO : IDYES;
       }});
  return {};
}

}  // namespace app
