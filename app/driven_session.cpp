#include "app/driven_session.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/page_set.h"
#include "app/transcript_record.h"
#include "platform/events/scheduled_input.h"
#include "platform/windows/message_box.h"
#include "platform/windows/property_sheet.h"
#include "platform/windows/simulated_user.h"
#include "resources/resource.h"

namespace app {
namespace {

using platform::Millis;

constexpr Millis kSecondMs = 1000;
constexpr int kCom1Index = 0;
// The user's steps: a look at the Position page late in the first second
// (its refresh then ticks just before each whole second), back to GPS
// Status, the port and rate, and Open on the whole second, so a replay's
// epochs begin with the seconds of the lines.
constexpr Millis kShowPositionAt = 900;
constexpr Millis kBackToStatusAt = 950;
constexpr Millis kChoosePortAt = 960;
constexpr Millis kOpenAt = 1000;
// How often an ending run looks whether the Open click has been answered.
constexpr Millis kSettleLookMs = 10;

struct DrivenRun {
  TranscriptSink sink;
  DrivenSessionPolicy policy;
  Millis origin = 0;
  struct Box {
    Millis at;
    std::string text;
  };
  std::vector<Box> boxes;  // shown since the last line
  long long nextSecond = 0;
  Millis openClickedAt = -1;
  // The Open click is answered once the session runs, or with a message box
  // (the port does not open, or the session ends before a sample sees it run).
  bool seenRunning = false;
  bool boxSinceOpen = false;
  Millis sessionOverAt = -1;
  bool finishing = false;  // no more lines, no Open
  // The seconds up to the latest message box, not yet written: the exit
  // hook writes them if the program ends before their samples run.
  std::vector<std::string> unfinished;
};

std::shared_ptr<DrivenRun> activeRun;

void WriteUnfinishedSeconds() {
  if (!activeRun) return;
  for (const std::string& line : activeRun->unfinished) activeRun->sink(line);
}

Millis SecondEnd(const DrivenRun& run, long long second) { return run.origin + second * kSecondMs; }

// The texts of the boxes that belong to the line of `second`: those shown
// after the previous line's moment (or still unwritten) and up to its own.
std::vector<std::string> BoxTexts(const DrivenRun& run, long long second) {
  const Millis after = second > run.nextSecond ? SecondEnd(run, second - 1) : -1;
  std::vector<std::string> texts;
  for (const auto& box : run.boxes) {
    if (box.at > after && box.at <= SecondEnd(run, second)) texts.push_back(box.text);
  }
  return texts;
}

// Clicked but not yet answered: the click waits in the queue, or its handler
// is still resetting the display. Ending the sheet then would leave the
// session that opens next running on with no sheet.
bool OpenPending(DrivenRun& run, CCnPage& page) {
  if (page.IsRunning()) run.seenRunning = true;
  return run.openClickedAt >= 0 && !run.seenRunning && !run.boxSinceOpen;
}

// Closes the session and then the sheet, once no Open is pending.
void Finish(const std::shared_ptr<DrivenRun>& run) {
  CCnPage* page = CurrentPage<Tab::kGpsStatus>();
  if (page && OpenPending(*run, *page)) {
    platform::ScheduleInput(platform::Clock::Now() + kSettleLookMs, [run] { Finish(run); });
    return;
  }
  if (activeRun == run) activeRun.reset();
  if (page) platform::ClickAsUser(*page, gps_status_dialog::IDC_CLOSE);
  platform::ScheduleInput(platform::Clock::Now() + 1, [] {
    if (CPropertySheet* sheet = CPropertySheet::Current()) sheet->EndSheet();
  });
}

void Sample(const std::shared_ptr<DrivenRun>& run) {
  if (run != activeRun || run->finishing) return;  // the run was ended meanwhile
  PageSet* pages = PageSet::Current();
  CCnPage* page = CurrentPage<Tab::kGpsStatus>();
  const Millis now = platform::Clock::Now();
  if (!CPropertySheet::Current() || !page || !page->GetSafeHwnd()) {  // the sheet is still being built
    platform::ScheduleCheck(now + 1, [run] { Sample(run); });
    return;
  }
  // The session is over once the Open click was answered and it no longer runs.
  if (run->sessionOverAt < 0 && !OpenPending(*run, *page) && run->openClickedAt >= 0 && !page->IsRunning()) {
    run->sessionOverAt = now;
  }
  // Mended: the run ends only once every message box has its line, so the
  // seconds that went by while the reception loop waited in a read without
  // pumping are written up to the last box (the silent port's question).
  for (;;) {
    run->sink(TranscriptRecord(run->nextSecond, *pages, BoxTexts(*run, run->nextSecond)));
    const Millis written = SecondEnd(*run, run->nextSecond);
    std::erase_if(run->boxes, [written](const DrivenRun::Box& box) { return box.at <= written; });
    run->unfinished.clear();
    const long long second = run->nextSecond++;
    if (run->boxes.empty() && run->policy.runIsOver(second, now, run->sessionOverAt)) {
      run->finishing = true;
      Finish(run);
      return;
    }
    if (SecondEnd(*run, run->nextSecond) > now) break;
  }
  platform::ScheduleCheck(SecondEnd(*run, run->nextSecond), [run] { Sample(run); });
}

int Answer(const std::shared_ptr<DrivenRun>& run, const platform::MessageBoxCall& call) {
  run->boxes.push_back({call.at, call.text.ToUtf8()});
  if (run->openClickedAt >= 0) run->boxSinceOpen = true;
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
  return run->policy.answer(call.at, run->sessionOverAt);
}

}  // namespace

void ScheduleDrivenSession(int baudIndex, TranscriptSink sink, DrivenSessionPolicy policy) {
  auto run = std::make_shared<DrivenRun>();
  run->sink = std::move(sink);
  run->policy = std::move(policy);
  run->origin = platform::Clock::Now();
  platform::SetMessageBoxResponder([run](const platform::MessageBoxCall& call) { return Answer(run, call); });

  const Millis origin = run->origin;
  platform::ScheduleCheck(origin, [run] { Sample(run); });
  platform::ScheduleInput(origin + kShowPositionAt, [] { ShowTab(Tab::kPosition); });
  platform::ScheduleInput(origin + kBackToStatusAt, [] { ShowTab(Tab::kGpsStatus); });
  platform::ScheduleInput(origin + kChoosePortAt, [baudIndex] {
    if (CCnPage* page = CurrentPage<Tab::kGpsStatus>()) {
      platform::PickAsUser(*page, gps_status_dialog::IDC_COM_LIST, kCom1Index);
      platform::PickAsUser(*page, gps_status_dialog::IDC_BAUD_LIST, baudIndex);
    }
  });
  platform::ScheduleInput(origin + kOpenAt, [run] {
    // A slow start (the sheet built late) can end a short run before its
    // Open is due; no session is opened after the end.
    if (run != activeRun || run->finishing) return;
    if (CCnPage* page = CurrentPage<Tab::kGpsStatus>()) {
      platform::ClickAsUser(*page, gps_status_dialog::IDC_OPEN);
      run->openClickedAt = platform::Clock::Now();
    }
  });

  static const bool exitHookRegistered = std::atexit(WriteUnfinishedSeconds) == 0;
  (void)exitHookRegistered;
  activeRun = run;
}

void EndDrivenSession() {
  if (activeRun && !activeRun->finishing) {
    activeRun->finishing = true;
    Finish(activeRun);
  }
}

}  // namespace app
