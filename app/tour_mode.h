// The headless tour: a session on the simulated receiver, on the virtual
// clock, in which a user puts every page to work (live channels, a moving
// position, the plot with trail, reference, zoom and a running series, a
// rate run, the raw sentences, SBAS and LowPower with the receiver's
// replies, About in engineering mode) and a picture of each is saved.
#pragma once
#include <memory>
#include <string>

#include "app/screenshot_mode.h"

namespace app {

// The zoom the pictures are taken at.
constexpr double kTourZoom = 2.0;

// Maps COM1 to the simulated receiver and schedules the user's part; call
// before the application runs. Pictures are DIR/tour-01-gps-status.png ...
// tour-09-sky.png, listed in tab order in the record as they are written.
std::shared_ptr<ScreenshotRun> ScheduleTour(const std::string& folder);

// "tour-01-gps-status.png" for tab 0 captioned "GPS Status".
std::string TourFileName(int tabIndex, const std::string& caption);

}  // namespace app
