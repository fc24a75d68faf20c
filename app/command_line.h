// gpsview's command line: which source stands behind each COM port, where the
// settings and logs live, the window zoom, a recording of what the port
// reads, and the headless modes (screenshots, transcript of a recording,
// tour, a live watch, GPX tracks of position logs).
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace app {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool listPorts = false;
  std::vector<std::pair<int, std::string>> ports;  // COM number, source
  std::string root;                                // empty: the user's XDG folders
  double zoom = 1.0;
  std::string screenshotsDir;                      // empty: a normal, interactive run
  std::string transcriptCapture;                   // headless transcript of this recording
  unsigned baud = 4800;                            // the Baud list choice of a transcript or watch
  std::string tourDir;                             // headless tour: a picture of each page
  std::string watchSource;                         // headless live session on this source
  long long watchSeconds = 0;                      // 0: watch until the session ends
  std::vector<std::string> gpxLogs;                // position logs to write as GPX
  bool gpx = false;
  std::string recordFile;                          // every byte read from the port goes here
  std::string error;                               // set when the arguments are not usable
};

// Port sources are checked against the source schemes registered so far.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;
// "gpsview 1.7.5"
extern const char* const kVersionText;

}  // namespace app
