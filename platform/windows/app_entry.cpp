#include "platform/windows/app_entry.h"

#include <QApplication>
#include <clocale>
#include <optional>
#include <string>

#include "platform/system/clock.h"
#include "platform/windows/property_sheet.h"

namespace platform {
namespace {

// Mended: Qt takes the user's locale when its application starts, which
// would turn "%f" into "1,5" in a German session; the program's number
// formats and scans follow the C library's rules whatever the locale.
void UseCNumbers() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace

int RunApplication(int argc, char** argv) {
  // The Qt application lives on this stack frame for the whole run; exit()
  // from a handler never unwinds it, so no process-wide destructor meets it.
  std::optional<QApplication> qtApp;
  if (!QCoreApplication::instance()) qtApp.emplace(argc, argv);
  UseCNumbers();
  CWinApp* app = CWinApp::Current();
  return app ? app->InitInstance() : 1;
}

void StartHeadless(int& argc, char** argv, HeadlessClock clock) {
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: pages and their widgets may live until the process ends.
    new QApplication(argc, argv);
  }
  UseCNumbers();
  Clock::UseVirtual(clock == HeadlessClock::kVirtual);
}

void StartHeadless(const char* programName, HeadlessClock clock) {
  // Qt keeps the arguments for the life of its application.
  static std::string name;
  static int argc = 1;
  static char* argv[2] = {};
  if (!QCoreApplication::instance()) {
    name = programName;
    argv[0] = name.data();
  }
  StartHeadless(argc, argv, clock);
}

}  // namespace platform
