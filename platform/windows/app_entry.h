// The framework's entry into the application: creates the Qt application
// object and runs the one CWinApp's InitInstance. Runs without a display
// (tests, fuzzers, benchmarks, the headless modes) start with StartHeadless.
#pragma once

namespace platform {
// Returns InitInstance's result (the process status of the normal end).
int RunApplication(int argc, char** argv);

enum class HeadlessClock { kVirtual, kReal };

// Starts a run without a display: Qt on its offscreen platform, the Qt
// application (made by the first call only, with these arguments, and kept
// until the process ends), numbers in the C locale, and the virtual clock
// (real time with kReal). Call before anything shows a window; a later
// RunApplication uses this Qt application.
void StartHeadless(int& argc, char** argv, HeadlessClock clock = HeadlessClock::kVirtual);
// The same for a program that takes no arguments of its own (fuzzers, benchmarks).
void StartHeadless(const char* programName, HeadlessClock clock = HeadlessClock::kVirtual);
}  // namespace platform
