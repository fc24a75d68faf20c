#include "platform/app_entry.h"

#include <QApplication>
#include <clocale>
#include <optional>

#include "platform/property_sheet.h"

namespace platform {

int RunApplication(int argc, char** argv) {
  // The Qt application lives on this stack frame for the whole run; exit()
  // from a handler never unwinds it, so no process-wide destructor meets it.
  std::optional<QApplication> qtApp;
  if (!QCoreApplication::instance()) qtApp.emplace(argc, argv);
  // Qt takes the user's locale; the program's number formats and scans
  // follow the C library's rules.
  std::setlocale(LC_NUMERIC, "C");
  CWinApp* app = CWinApp::Current();
  return app ? app->InitInstance() : 1;
}

}  // namespace platform
