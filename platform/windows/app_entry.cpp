#include "platform/windows/app_entry.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QThreadPool>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/clock.h"
#include "platform/windows/property_sheet.h"

namespace platform {
namespace {

// Mended: Qt takes the user's locale when its application starts, which
// would turn "%f" into "1,5" in a German session; the program's number
// formats and scans follow the C library's rules whatever the locale.
void UseCNumbers() { std::setlocale(LC_NUMERIC, "C"); }

// Qt's raster painter hands a tall fill (a scroll bar's length) to helper
// threads of the global pool. On a window this small the hand-over costs
// more than it saves, and waking four threads for each paint of the message
// log was a fifth of the live session's cost: one helper is enough.
void OneHelperThread() { QThreadPool::globalInstance()->setMaxThreadCount(1); }

// Qt looks into the user's runtime folder as it starts and, when the session
// names none (ssh, su, a container, a service), says so on stderr at every
// start. Name the folder Qt itself falls back to, set up as the XDG rules
// want it (ours alone, mode 0700); one we cannot trust is left for Qt to
// complain about.
void ProvideRuntimeFolder() {
  const char* given = std::getenv("XDG_RUNTIME_DIR");
  if (given && *given) return;
  const passwd* user = ::getpwuid(::geteuid());
  const std::string name = user && user->pw_name ? user->pw_name : std::to_string(::geteuid());
  std::error_code error;
  const std::string folder = (std::filesystem::temp_directory_path(error) / ("runtime-" + name)).string();
  if (error) return;
  ::mkdir(folder.c_str(), 0700);
  struct stat st{};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 0777) != 0700)
    return;
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

}  // namespace

int RunApplication(int argc, char** argv) {
  // The Qt application lives on this stack frame for the whole run; exit()
  // from a handler never unwinds it, so no process-wide destructor meets it.
  std::optional<QApplication> qtApp;
  if (!QCoreApplication::instance()) {
    ProvideRuntimeFolder();
    qtApp.emplace(argc, argv);
  }
  UseCNumbers();
  OneHelperThread();
  CWinApp* app = CWinApp::Current();
  return app ? app->InitInstance() : 1;
}

void StartHeadless(int& argc, char** argv, HeadlessClock clock) {
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ProvideRuntimeFolder();
    // Never destroyed: pages and their widgets may live until the process ends.
    new QApplication(argc, argv);
  }
  UseCNumbers();
  OneHelperThread();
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
