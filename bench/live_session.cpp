// gpsview_live DEVICE SECONDS [sky]: the real program on the real clock, as a
// user runs it: Baud 57600, Open on DEVICE (as COM1), the Position page shown
// once, then the Message page (or with "sky" the Sky page) left running.
// Prints the time from start to the first frame, the CPU time per hour of
// session, and the peak memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/gps_view_app.h"
#include "app/page_set.h"
#include "pages/status/cn_page.h"
#include "platform/base/clock.h"
#include "platform/events/scheduled_input.h"
#include "platform/serial/serial_device.h"
#include "platform/system/files.h"
#include "platform/system/registry.h"
#include "platform/windows/app_entry.h"
#include "platform/windows/message_box.h"
#include "platform/windows/property_sheet.h"
#include "platform/windows/simulated_user.h"
#include "resources/dialogs.h"
#include "resources/resource.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (argc > 3 && std::string(argv[3]) != "sky")) {
    std::fprintf(stderr, "usage: gpsview_live DEVICE SECONDS [sky]\n");
    return 2;
  }
  const app::Tab leftRunning = argc > 3 ? app::Tab::kSky : app::Tab::kMessage;
  const auto launched = std::chrono::steady_clock::now();
  const platform::Millis window = platform::Millis(std::atof(argv[2]) * 1000);
  platform::MapPort(1, std::string(argv[1]));
  platform::SetDeviceRoot("/tmp/gpsview-live");
  platform::SetRegistryFile("/tmp/gpsview-live/registry.reg");
  platform::SetMessageBoxResponder([](const platform::MessageBoxCall& call) {
    std::fprintf(stderr, "gpsview_live: message box: %s\n", call.text.ToUtf8().c_str());
    return IDOK;
  });

  double firstFrameMs = -1, cpuAtStart = 0, cpuAtEnd = 0;
  // The user acts once the sheet is up, the times counted from then (a slow
  // start, as under valgrind, shifts them all).
  std::function<void()> act = [&] {
    if (!CPropertySheet::Current() || !app::CurrentPage<app::Tab::kGpsStatus>()) {
      platform::ScheduleInput(platform::Clock::Now() + 1, act);
      return;
    }
    firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count();
    const platform::Millis shown = platform::Clock::Now();
    platform::ScheduleInput(shown + 100, [] {
      CCnPage& status = *app::CurrentPage<app::Tab::kGpsStatus>();
      platform::PickAsUser(status, gps_status_dialog::IDC_BAUD_LIST, 4);
      platform::ClickAsUser(status, gps_status_dialog::IDC_OPEN);
    });
    platform::ScheduleInput(shown + 4000, [] { app::ShowTab(app::Tab::kPosition); });
    platform::ScheduleInput(shown + 6000, [leftRunning] { app::ShowTab(leftRunning); });
    platform::ScheduleInput(shown + 8000, [&] { cpuAtStart = CpuSeconds(); });
    platform::ScheduleInput(shown + 8000 + window, [&] {
      cpuAtEnd = CpuSeconds();
      CPropertySheet::Current()->EndSheet();
    });
  };
  platform::ScheduleInput(0, act);
  platform::StartHeadless(argc, argv, platform::HeadlessClock::kReal);
  resources::RegisterWithPlatform();
  theApp.InitInstance();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("first_frame_ms %.1f\n", firstFrameMs);
  std::printf("cpu_s_per_hour %.3f\n", (cpuAtEnd - cpuAtStart) * 3600.0 * 1000.0 / double(window));
  std::printf("peak_rss_kb %ld\n", usage.ru_maxrss);
  return 0;
}
