#include "app/tour_mode.h"

#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/page_set.h"
#include "platform/base/clock.h"
#include "platform/events/scheduled_input.h"
#include "platform/serial/serial_device.h"
#include "platform/windows/property_sheet.h"
#include "platform/windows/simulated_user.h"
#include "resources/resource.h"

namespace app {
namespace {

using platform::Millis;

// A walker in Brisbane: the trail moves a few pixels a second at the plot's default scale.
constexpr const char* kReceiver = "sim:seed=7,motion=walking";
constexpr int kGsvEverySecondIndex = 1;  // rate list item "1"
constexpr int kSbasAutoIndex = 1;        // "AUTO"

// One step of the user: at `at`, on page `tab`, do `action` (false: the user could not).
struct Step {
  Millis at;
  Tab tab;
  std::function<bool(CWnd&)> action;
  const char* what;
};

std::function<bool(CWnd&)> Click(int id) {
  return [id](CWnd& page) { return platform::ClickAsUser(page, id) == platform::UserInput::kGiven; };
}
std::function<bool(CWnd&)> Pick(int id, int index) {
  return [id, index](CWnd& page) { return platform::PickAsUser(page, id, index) == platform::UserInput::kGiven; };
}

// The tour, in seconds from the start. Sending handlers block for their
// pauses (a second per command), so each page gets the time its exchange takes.
std::vector<Step> Steps() {
  constexpr Millis s = 1000;
  return {
      {s / 5, Tab::kPosition, nullptr, "show the Position page"},
      {s / 2, Tab::kGpsStatus, Pick(gps_status_dialog::IDC_COM_LIST, 0), "choose COM1"},
      {s / 2 + 10, Tab::kGpsStatus, Pick(gps_status_dialog::IDC_BAUD_LIST, 0), "choose 4800 baud"},
      {1 * s, Tab::kGpsStatus, Click(gps_status_dialog::IDC_OPEN), "open the port"},
      {6 * s, Tab::kProtocol, Pick(protocol_dialog::IDC_GSV_RATE, kGsvEverySecondIndex), "ask for GSV every second"},
      {6 * s + 10, Tab::kProtocol, Click(protocol_dialog::IDC_SET_RATE), "send the rates"},
      {18 * s, Tab::kSbas, Pick(sbas_dialog::IDC_SBAS_LIST, kSbasAutoIndex), "choose SBAS AUTO"},
      {19 * s, Tab::kSbas, Click(sbas_dialog::IDC_APPLY), "apply SBAS"},
      {26 * s, Tab::kLowPower, Click(low_power_dialog::IDC_TRICKLE_POWER), "choose TricklePower"},
      {26 * s + 10, Tab::kLowPower, Click(low_power_dialog::IDC_APPLY), "apply TricklePower"},
      {34 * s, Tab::kAbout, Click(about_dialog::IDC_NOTICE), "switch engineering mode on"},
      {41 * s, Tab::kMessage, nullptr, "watch the sentences"},
      // The plot takes its reference at its first paint, so the user waits for it.
      {44 * s, Tab::kPositionView, nullptr, "show the plot"},
      {45 * s, Tab::kPositionView, Click(position_view_dialog::IDC_FIXED), "take the current position"},
      {45 * s + 10, Tab::kPositionView, Click(position_view_dialog::IDC_POS), "centre the plot on it"},
      {45 * s + 20, Tab::kPositionView, Click(position_view_dialog::IDC_ZOOM_IN), "zoom in"},
      {46 * s, Tab::kPositionView, Click(position_view_dialog::IDC_SAVE), "start a position series"},
      {59 * s, Tab::kPosition, nullptr, "watch the position"},
      {62 * s, Tab::kGpsStatus, nullptr, "watch the channels"},
  };
}

// When each page's picture is taken, once its page has settled.
struct Picture {
  Millis at;
  Tab tab;
};
constexpr Picture kPictures[] = {
    {17'000, Tab::kProtocol},     {25'000, Tab::kSbas},     {33'000, Tab::kLowPower},
    {40'000, Tab::kAbout},        {43'500, Tab::kMessage},  {58'500, Tab::kPositionView},
    {61'500, Tab::kPosition},     {64'500, Tab::kGpsStatus},
    // Last, when the satellites have moved far enough to leave tracks.
    {600'000, Tab::kSky},
};
constexpr Millis kEndAt = 600'500;

void RunStep(const std::shared_ptr<ScreenshotRun>& run, const Step& step) {
  CPropertySheet* sheet = CPropertySheet::Current();
  if (!sheet) return;
  if (sheet->GetActiveIndex() != TabIndex(step.tab)) ShowTab(step.tab);
  CPropertyPage* page = CurrentPage(step.tab);
  if (step.action && (!page || !step.action(*page))) run->errors.push_back(std::string("could not ") + step.what);
}

void TakePicture(const std::shared_ptr<ScreenshotRun>& run, Tab tab) {
  CPropertySheet* sheet = CPropertySheet::Current();
  if (!sheet || !CurrentPage(tab) || sheet->GetActiveIndex() != TabIndex(tab) || !sheet->GetWidget()) {
    run->errors.push_back("page " + std::to_string(TabIndex(tab) + 1) + " was not showing for its picture");
    return;
  }
  const std::string caption = CurrentPage(tab)->GetCaption().ToUtf8();
  const std::string path = (std::filesystem::path(run->folder) / TourFileName(TabIndex(tab), caption)).string();
  if (!sheet->GetWidget()->window()->grab().save(QString::fromStdString(path), "PNG")) {
    run->errors.push_back("cannot write " + path);
    return;
  }
  run->written.push_back(path);
}

void EndTour(const std::shared_ptr<ScreenshotRun>& run) {
  std::sort(run->written.begin(), run->written.end());
  if (CCnPage* status = CurrentPage<Tab::kGpsStatus>()) platform::ClickAsUser(*status, gps_status_dialog::IDC_CLOSE);
  platform::ScheduleInput(platform::Clock::Now() + 1, [] {
    if (CPropertySheet* sheet = CPropertySheet::Current()) sheet->EndSheet();
  });
}

}  // namespace

std::string TourFileName(int tabIndex, const std::string& caption) {
  return "tour-" + ScreenshotFileName(tabIndex, caption);
}

std::shared_ptr<ScreenshotRun> ScheduleTour(const std::string& folder) {
  auto run = std::make_shared<ScreenshotRun>();
  run->folder = folder;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) run->errors.push_back("cannot create " + folder + ": " + error.message());

  platform::MapPort(1, kReceiver);
  const Millis origin = platform::Clock::Now();
  for (const Step& step : Steps()) {
    platform::ScheduleInput(origin + step.at, [run, step] { RunStep(run, step); });
  }
  for (const Picture& picture : kPictures) {
    platform::ScheduleInput(origin + picture.at, [run, tab = picture.tab] {
      ShowTab(tab);
      // The picture after the repaints of the tab change.
      platform::ScheduleInput(platform::Clock::Now() + 300, [run, tab] { TakePicture(run, tab); });
    });
  }
  platform::ScheduleInput(origin + kEndAt, [run] { EndTour(run); });
  return run;
}

}  // namespace app
