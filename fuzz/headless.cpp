#include "fuzz/headless.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/events/message_queue.h"
#include "platform/system/files.h"
#include "platform/system/registry.h"
#include "platform/windows/app_entry.h"
#include "resources/dialogs.h"

namespace fuzzing {

void StartHeadless(platform::MessageBoxResponder answer) {
  static bool started = false;
  if (!started) {
    started = true;
    platform::StartHeadless("gpsview_fuzz");
    resources::RegisterWithPlatform();
    // Nothing a target does may touch the user's files.
    const std::string scratch = "/tmp/gpsview-fuzz";
    platform::SetDeviceRoot(scratch);
    platform::SetRegistryFile(scratch + "/registry.reg");
  }
  if (!answer) {
    answer = [](const platform::MessageBoxCall& call) { return (call.type & MB_YESNO) == MB_YESNO ? IDNO : IDOK; };
  }
  platform::SetMessageBoxResponder(std::move(answer));
}

void ShowPage(CPropertyPage& page) {
  static std::vector<std::unique_ptr<CPropertySheet>> sheets;
  sheets.push_back(std::make_unique<CPropertySheet>());
  sheets.back()->AddPage(&page);
  sheets.back()->Create();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

CString BytesAsText(const std::uint8_t* data, std::size_t size) {
  std::wstring text;
  text.reserve(size);
  for (std::size_t i = 0; i < size; ++i) text += static_cast<wchar_t>(data[i]);
  return CString(std::move(text));
}

}  // namespace fuzzing
