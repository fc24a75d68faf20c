#include "fuzz/headless.h"

#include <QApplication>
#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/registry.h"

namespace fuzzing {

void StartHeadless(platform::MessageBoxResponder answer) {
  // Never destroyed: the pages and their widgets live until the process ends.
  static QApplication* app = nullptr;
  if (!app) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "gpsview_fuzz";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    platform::Clock::UseVirtual(true);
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
