// What the end of the process left behind, written to stderr after
// g_gpsPort has been destroyed, so death tests can match it.
#pragma once

namespace linktest {

struct ExitReport {
  // A pseudo-terminal master whose device side the port held (-1: none).
  int masterFd = -1;
  // Counts the opens of the port's source (nullptr: not reported).
  const int* opens = nullptr;
};

// The one report of this process; nothing is written while it is untouched.
ExitReport& AtExit();

}  // namespace linktest
