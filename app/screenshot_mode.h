// Headless screenshots: on the virtual clock, shows every page of the sheet
// in tab order and saves a PNG of the whole sheet for each, then closes it.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace app {

struct ScreenshotRun {
  std::string folder;
  std::vector<std::string> written;  // paths, in tab order
  std::vector<std::string> errors;
};

// Schedules the page visits as user input; they run once the sheet's modal
// loop is going. The returned record fills in as they do.
std::shared_ptr<ScreenshotRun> ScheduleScreenshots(const std::string& folder);

// No one is there to answer message boxes: each is written to standard error
// and answered OK, or Yes to a question.
void AnswerMessageBoxesOnStderr();

// "01-gps-status.png" for tab 0 captioned "GPS Status".
std::string ScreenshotFileName(int tabIndex, const std::string& caption);

}  // namespace app
