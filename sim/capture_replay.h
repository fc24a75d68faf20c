// Plays a recorded receiver stream: NMEA text one epoch per second at the
// port's baud rate (or as fast as it is read), SiRF binary byte for byte at
// the line rate; optionally in a loop. Commands are accepted and ignored.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/timed_source.h"

namespace sim {

struct ReplayOptions {
  bool loop = false;
  bool fast = false;
};

// The stream of a capture file after its leading "#" lines: NMEA lines
// regrouped into epochs (each line ended with CR LF), or one block of binary.
struct Capture {
  bool binary = false;
  std::vector<std::string> epochs;
};

// An epoch ends where the time field of an RMC or GGA sentence changes.
Capture ParseCapture(std::string_view fileContents);

// "PATH[,loop][,fast]"
std::string ParseReplayArgument(std::string_view argument, ReplayOptions& options);

// nullptr when the file cannot be read.
std::unique_ptr<TimedSource> OpenCaptureReplay(const std::string& path, ReplayOptions options);

}  // namespace sim
