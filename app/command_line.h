// gpsview's command line: which source stands behind each COM port, where the
// settings and logs live, the window zoom and the headless modes
// (screenshots, transcript of a recording, tour).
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
  std::string transcriptCapture;                   // headless transcript of this recording
  unsigned baud = 4800;                            // the transcript's Baud list choice
  std::string tourDir;                             // headless tour: a picture of each page
  std::string error;                               // set when the arguments are not usable
};

// Port sources are checked against the source schemes registered so far.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace app
