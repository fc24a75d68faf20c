#include "app/screenshot_mode.h"

#include <QPixmap>
#include <QWidget>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "app/page_set.h"
#include "platform/base/clock.h"
#include "platform/events/scheduled_input.h"
#include "platform/windows/message_box.h"
#include "platform/windows/property_sheet.h"

namespace app {
namespace {

// Each page is shown long enough for its first refresh tick and the
// repaints after it.
constexpr platform::Millis kFirstVisitMs = 500;
constexpr platform::Millis kSettleMs = 1500;
constexpr platform::Millis kVisitMs = 2000;

void Save(const std::shared_ptr<ScreenshotRun>& run, int index) {
  CPropertySheet* sheet = CPropertySheet::Current();
  if (!sheet || index >= sheet->GetPageCount() || !sheet->GetWidget()) {
    run->errors.push_back("no page " + std::to_string(index + 1) + " to show");
    return;
  }
  const std::string caption = sheet->GetPage(index)->GetCaption().ToUtf8();
  const std::string path = (std::filesystem::path(run->folder) / ScreenshotFileName(index, caption)).string();
  if (sheet->GetActiveIndex() != index) {
    run->errors.push_back("page \"" + caption + "\" could not be shown");
  } else if (!sheet->GetWidget()->window()->grab().save(QString::fromStdString(path), "PNG")) {
    run->errors.push_back("cannot write " + path);
  } else {
    run->written.push_back(path);
  }
}

}  // namespace

void AnswerMessageBoxesOnStderr() {
  platform::SetMessageBoxResponder([](const platform::MessageBoxCall& call) {
    std::fprintf(stderr, "gpsview: message box \"%s\": %s\n", call.caption.ToUtf8().c_str(),
                 call.text.ToUtf8().c_str());
    return (call.type & MB_YESNO) ? IDYES : IDOK;
  });
}

std::string ScreenshotFileName(int tabIndex, const std::string& caption) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d-", tabIndex + 1);
  std::string name = number;
  for (unsigned char ch : caption) {
    name += std::isalnum(ch) ? char(std::tolower(ch)) : '-';
  }
  return name + ".png";
}

std::shared_ptr<ScreenshotRun> ScheduleScreenshots(const std::string& folder) {
  auto run = std::make_shared<ScreenshotRun>();
  run->folder = folder;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) run->errors.push_back("cannot create " + folder + ": " + error.message());

  const platform::Millis start = platform::Clock::Now() + kFirstVisitMs;
  for (int i = 0; i < kTabCount; ++i) {
    const platform::Millis visit = start + i * kVisitMs;
    platform::ScheduleInput(visit, [i] { ShowTab(Tab(i)); });
    platform::ScheduleInput(visit + kSettleMs, [run, i] { Save(run, i); });
  }
  platform::ScheduleInput(start + kTabCount * kVisitMs, [] {
    if (CPropertySheet* sheet = CPropertySheet::Current()) sheet->EndSheet();
  });
  return run;
}

}  // namespace app

