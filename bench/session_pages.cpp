#include "bench/session_pages.h"

#include <iterator>

#include "link/gps_port.h"
#include "platform/base/clock.h"
#include "platform/events/message_queue.h"
#include "platform/events/scheduled_input.h"
#include "platform/system/files.h"
#include "platform/system/registry.h"
#include "platform/windows/app_entry.h"
#include "platform/windows/message_box.h"
#include "platform/windows/simulated_user.h"
#include "resources/dialogs.h"
#include "resources/resource.h"

namespace bench {
namespace {

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

std::unique_ptr<SessionPages> MakeSession() {
  static bool started = false;
  if (!started) {
    started = true;
    platform::StartHeadless("gpsview_bench");
    resources::RegisterWithPlatform();
    platform::SetDeviceRoot("/tmp/gpsview-bench");
    platform::SetRegistryFile("/tmp/gpsview-bench/registry.reg");
    platform::SetMessageBoxResponder([](const platform::MessageBoxCall&) { return IDOK; });
  }
  auto pages = std::make_unique<SessionPages>();
  for (CPropertyPage* page : {static_cast<CPropertyPage*>(&pages->status), static_cast<CPropertyPage*>(&pages->position),
                              static_cast<CPropertyPage*>(&pages->positionView),
                              static_cast<CPropertyPage*>(&pages->message)}) {
    pages->sheet.AddPage(page);
  }
  pages->sheet.Create();
  Pump();
  return pages;
}

void ShowLivePages(SessionPages& pages) {
  pages.sheet.SetActivePage(1);
  Pump();
  pages.sheet.SetActivePage(3);
  Pump();
}

void PickBaud(SessionPages& pages, std::uint32_t baud) {
  for (int index = 0; index < int(std::size(kBaudRates)); ++index) {
    if (kBaudRates[index] == baud) platform::PickAsUser(pages.status, gps_status_dialog::IDC_BAUD_LIST, index);
  }
  Pump();
}

void RunSessionUntil(SessionPages& pages, std::function<bool()> done) {
  // Checked from the pump between reads, as any handler would run.
  std::function<void()> check;
  check = [&] {
    if (done()) {
      pages.status.SendMessage(WM_COMMAND, MAKEWPARAM(gps_status_dialog::IDC_CLOSE, BN_CLICKED));
    } else {
      platform::ScheduleInput(platform::Clock::Now() + 1, check);
    }
  };
  platform::ScheduleInput(platform::Clock::Now(), check);
  pages.status.SendMessage(WM_COMMAND, MAKEWPARAM(gps_status_dialog::IDC_OPEN, BN_CLICKED));
  Pump();
}

}  // namespace bench
