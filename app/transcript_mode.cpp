#include "app/transcript_mode.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include "app/page_set.h"
#include "app/transcript_record.h"
#include "link/gps_port.h"
#include "platform/serial/serial_device.h"
#include "platform/system/clock.h"
#include "platform/windows/message_box.h"
#include "platform/windows/property_sheet.h"
#include "platform/windows/simulated_user.h"
#include "sim/capture_replay.h"

namespace app {
namespace {

using platform::Millis;

constexpr Millis kSecondMs = 1000;
constexpr Millis kAfterEndMs = 5000;
constexpr int kCom1Index = 0;
// The user's steps: a look at the Position page late in the first second
// (its refresh then ticks just before each whole second), back to GPS
// Status, the port and rate, and Open on the whole second, so the replay's
// epochs begin with the transcript's seconds.
constexpr Millis kShowPositionAt = 900;
constexpr Millis kBackToStatusAt = 950;
constexpr Millis kChoosePortAt = 960;
constexpr Millis kOpenAt = 1000;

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

struct TranscriptRun {
  TranscriptSink sink;
  Millis origin = 0;
  std::shared_ptr<ReplayProgress> replay;
  struct Box {
    Millis at;
    std::string text;
  };
  std::vector<Box> boxes;  // shown since the last line
  long long nextSecond = 0;
  Millis openClickedAt = -1;
  Millis sessionOverAt = -1;
  // The seconds up to the latest message box, not yet written: the exit
  // hook writes them if the program ends before their samples run.
  std::vector<std::string> unfinished;
};

std::shared_ptr<TranscriptRun> activeRun;

void WriteUnfinishedSeconds() {
  if (!activeRun) return;
  for (const std::string& line : activeRun->unfinished) activeRun->sink(line);
}

Millis SecondEnd(const TranscriptRun& run, long long second) { return run.origin + second * kSecondMs; }

// The texts of the boxes that belong to the line of `second`: those shown
// after the previous line's moment (or still unwritten) and up to its own.
std::vector<std::string> BoxTexts(const TranscriptRun& run, long long second) {
  const Millis after = second > run.nextSecond ? SecondEnd(run, second - 1) : -1;
  std::vector<std::string> texts;
  for (const auto& box : run.boxes) {
    if (box.at > after && box.at <= SecondEnd(run, second)) texts.push_back(box.text);
  }
  return texts;
}

// From when on nothing more will come: the capture fully read, or the session over.
Millis QuietSince(const TranscriptRun& run) {
  const Millis played = run.replay->playedAt;
  const Millis over = run.sessionOverAt;
  if (played < 0) return over;
  return over < 0 ? played : std::min(played, over);
}

bool PastTheEnd(const TranscriptRun& run, Millis now) {
  const Millis quiet = QuietSince(run);
  return quiet >= 0 && now >= quiet + kAfterEndMs;
}

void Finish() {
  activeRun.reset();
  if (CCnPage* page = CurrentPage<Tab::kGpsStatus>()) platform::ClickAsUser(*page, CCnPage::IDC_CLOSE);
  platform::ScheduleInput(platform::Clock::Now() + 1, [] {
    if (CPropertySheet* sheet = CPropertySheet::Current()) sheet->EndSheet();
  });
}

void Sample(const std::shared_ptr<TranscriptRun>& run) {
  PageSet* pages = PageSet::Current();
  CCnPage* page = CurrentPage<Tab::kGpsStatus>();
  const Millis now = platform::Clock::Now();
  if (!CPropertySheet::Current() || !page || !page->GetSafeHwnd()) {  // the sheet is still being built
    platform::ScheduleInput(now + 1, [run] { Sample(run); });
    return;
  }
  // A click is handled after the input of its moment, so the session's
  // state speaks for the Open click only from a later moment on.
  if (run->openClickedAt >= 0 && now > run->openClickedAt && run->sessionOverAt < 0 && !page->IsRunning()) {
    run->sessionOverAt = now;
  }
  // Mended: the run ends only once every message box has its line, so the
  // seconds that went by while the reception loop waited in a read without
  // pumping are written up to the last box (the silent port's question).
  for (;;) {
    run->sink(TranscriptRecord(run->nextSecond, *pages, BoxTexts(*run, run->nextSecond)));
    const Millis written = SecondEnd(*run, run->nextSecond);
    std::erase_if(run->boxes, [written](const TranscriptRun::Box& box) { return box.at <= written; });
    run->unfinished.clear();
    ++run->nextSecond;
    if (PastTheEnd(*run, now) && run->boxes.empty()) {
      Finish();
      return;
    }
    if (SecondEnd(*run, run->nextSecond) > now) break;
  }
  platform::ScheduleInput(SecondEnd(*run, run->nextSecond), [run] { Sample(run); });
}

int Answer(const std::shared_ptr<TranscriptRun>& run, const platform::MessageBoxCall& call) {
  run->boxes.push_back({call.at, call.text.ToUtf8()});
  if (PageSet* pages = CPropertySheet::Current() ? PageSet::Current() : nullptr) {
    // The box belongs to the line of the second it falls in; seconds whose
    // samples are due but have not run yet get what the pages show now.
    const long long boxSecond = std::max<long long>(run->nextSecond, (call.at - run->origin + kSecondMs - 1) / kSecondMs);
    run->unfinished.clear();
    for (long long second = run->nextSecond; second <= boxSecond; ++second) {
      run->unfinished.push_back(TranscriptRecord(second, *pages, BoxTexts(*run, second)));
    }
  }
  if ((call.type & MB_YESNO) != MB_YESNO) return IDOK;
  // Yes to everything while the capture plays; a question that keeps
  // coming back after the end (a silent port) gets No, so the run ends.
  return PastTheEnd(*run, call.at) ? IDNO : IDYES;
}

int BaudIndex(unsigned baud) {
  for (int i = 0; i < int(std::size(kBaudRates)); ++i) {
    if (kBaudRates[i] == baud) return i;
  }
  return -1;
}

}  // namespace

std::string ScheduleTranscript(const TranscriptOptions& options, TranscriptSink sink) {
  const int baudIndex = BaudIndex(options.baud);
  if (baudIndex < 0) return "the baud rate must be 4800, 9600, 19200, 38400 or 57600";
  // Mended: a file that cannot be read (missing, a directory, no permission)
  // is refused with the reason instead of playing as an empty recording.
  std::string why;
  auto reader = sim::CaptureReader::Open(options.capture, &why);
  if (!reader) return "cannot read " + options.capture + ": " + why;

  auto run = std::make_shared<TranscriptRun>();
  run->sink = std::move(sink);
  run->origin = platform::Clock::Now();
  run->replay = std::make_shared<ReplayProgress>();
  run->replay->firstReader = std::move(reader);

  platform::MapPort(1, [path = options.capture, progress = run->replay]() -> std::unique_ptr<platform::SerialDevice> {
    auto reader = progress->firstReader ? std::move(progress->firstReader) : sim::CaptureReader::Open(path);
    if (!reader) return nullptr;
    return std::make_unique<ObservedReplay>(std::make_unique<sim::CaptureReplay>(std::move(reader), sim::ReplayOptions{}),
                                            progress);
  });
  platform::SetMessageBoxResponder([run](const platform::MessageBoxCall& call) { return Answer(run, call); });

  const Millis origin = run->origin;
  platform::ScheduleInput(origin, [run] { Sample(run); });
  platform::ScheduleInput(origin + kShowPositionAt, [] { ShowTab(Tab::kPosition); });
  platform::ScheduleInput(origin + kBackToStatusAt, [] { ShowTab(Tab::kGpsStatus); });
  platform::ScheduleInput(origin + kChoosePortAt, [baudIndex] {
    if (CCnPage* page = CurrentPage<Tab::kGpsStatus>()) {
      platform::PickAsUser(*page, CCnPage::IDC_COM_LIST, kCom1Index);
      platform::PickAsUser(*page, CCnPage::IDC_BAUD_LIST, baudIndex);
    }
  });
  platform::ScheduleInput(origin + kOpenAt, [run] {
    if (CCnPage* page = CurrentPage<Tab::kGpsStatus>()) platform::ClickAsUser(*page, CCnPage::IDC_OPEN);
    run->openClickedAt = platform::Clock::Now();
  });

  static const bool exitHookRegistered = std::atexit(WriteUnfinishedSeconds) == 0;
  (void)exitHookRegistered;
  activeRun = run;
  return {};
}

}  // namespace app
