// What the end of the process left behind, written to stderr after
// g_gpsPort has been destroyed, so death tests can match it.
#pragma once
#include <vector>

namespace linktest {

struct ExitReport {
  // A pseudo-terminal master whose device side the port held (-1: none).
  int masterFd = -1;
  // Clock times at which the port's source was opened (nullptr: not reported);
  // written as "opens=N at T1,T2,...".
  const std::vector<long long>* openTimes = nullptr;
};

// The one report of this process; nothing is written while it is untouched.
ExitReport& AtExit();

}  // namespace linktest
