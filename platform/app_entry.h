// The framework's entry into the application: creates the Qt application
// object and runs the one CWinApp's InitInstance.
#pragma once

namespace platform {
// Returns InitInstance's result (the process status of the normal end).
int RunApplication(int argc, char** argv);
}  // namespace platform

// Order of the process-wide objects: the platform's own state first, then the
// application object, then the receiver store and the port. Destruction runs
// in reverse, also through exit().
#define GPSVIEW_INIT_ORDER(n) __attribute__((init_priority(n)))
constexpr int kInitOrderPlatform = 200;
