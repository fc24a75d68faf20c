// gpsview's command line: which source stands behind each COM port, where the
// settings and logs live, the window zoom and the headless screenshot mode.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace app {

struct CommandLine {
  bool help = false;
  bool listPorts = false;
  std::vector<std::pair<int, std::string>> ports;  // COM number, source
  std::string root;                                // empty: the user's XDG folders
  double zoom = 1.0;
  std::string screenshotsDir;                      // empty: a normal, interactive run
  std::string error;                               // set when the arguments are not usable
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace app
