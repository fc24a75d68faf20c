#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "link/gps_port.h"
#include "platform/serial/serial_device.h"

namespace app {

const char* const kUsage =
    "Usage: gpsview [OPTIONS]\n"
    "GPS status viewer and SiRF receiver configurator.\n"
    "\n"
    "  --port COMn=SOURCE  put SOURCE behind COMn (n = 1..9); repeatable. SOURCE is a\n"
    "                      device path (/dev/ttyUSB0, /dev/rfcomm0, a pseudo-terminal),\n"
    "                      sim[:OPTIONS] (the built-in simulated receiver),\n"
    "                      replay:PATH (a recorded capture), tcp:HOST:PORT, or\n"
    "                      gpsd[:HOST:PORT] (the receiver gpsd serves).\n"
    "                      Detected serial devices take the COM numbers left free.\n"
    "  --list-ports        print which source stands behind each COM port, then quit\n"
    "  --root DIR          keep the settings and the position logs in DIR\n"
    "                      (default: the user's configuration and data folders)\n"
    "  --zoom N            scale the window N times, 1 to 16 (1 = the handheld's 240\n"
    "                      pixels)\n"
    "  --screenshots DIR   headless: show every page once and save DIR/NN-page.png\n"
    "  --transcript CAPTURE  headless: replay the recording CAPTURE on COM1 and print\n"
    "                      what the pages show, one JSON line per second\n"
    "  --watch SOURCE      headless: a live session on SOURCE (a device path or any\n"
    "                      source --port takes), printing what the pages show, one\n"
    "                      JSON line per second, until the session ends or Ctrl+C\n"
    "  --seconds N         end the watch after N seconds\n"
    "  --baud RATE         the baud rate of the transcript or the watch (4800, 9600,\n"
    "                      19200, 38400, 57600; default 4800)\n"
    "  --record FILE       write every byte read from the port to FILE, after a few\n"
    "                      # lines naming the source (with a session or --watch);\n"
    "                      replay:FILE and --transcript FILE play it back\n"
    "  --gpx LOG...        write the position logs LOG... as one GPX 1.1 document to\n"
    "                      standard output, a track per log\n"
    "  --tour DIR          headless: a session on the simulated receiver that saves\n"
    "                      a picture of every page at work in DIR (zoom 2)\n"
    "  --version           print the version\n"
    "  --help              print this text\n";

const char* const kVersionText = "gpsview " GPSVIEW_VERSION;

namespace {

// Below the handheld's own size the pages' text and controls no longer fit
// their places: the window would be garbled, so smaller is refused.
constexpr double kMinZoom = 1.0;
constexpr double kMaxZoom = 16.0;

// "COMn=SOURCE" with n 1..9 and a non-empty source.
bool ParsePortMapping(const std::string& text, std::pair<int, std::string>& mapping) {
  if (text.size() < 6 || text.compare(0, 3, "COM") != 0 || text[3] < '1' || text[3] > '9' || text[4] != '=') {
    return false;
  }
  mapping = {text[3] - '0', text.substr(5)};
  return true;
}

bool ParseZoom(const std::string& text, double& zoom) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(value >= kMinZoom && value <= kMaxZoom)) return false;
  zoom = value;
  return true;
}

bool ParseSeconds(const std::string& text, long long& seconds) {
  constexpr long long kMaxSeconds = 2147483647;
  if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isdigit(c);
      }))
    return false;
  const long long value = std::stoll(text);
  if (value < 1 || value > kMaxSeconds) return false;
  seconds = value;
  return true;
}

bool ParseBaud(const std::string& text, unsigned& baud) {
  for (const DWORD rate : kBaudRates) {
    if (text == std::to_string(rate)) {
      baud = rate;
      return true;
    }
  }
  return false;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  bool baudGiven = false;
  bool secondsGiven = false;
  auto fail = [&result](std::string message) {
    result.error = std::move(message);
    return result;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      result.help = true;
      continue;
    }
    if (arg == "--version") {
      result.version = true;
      continue;
    }
    if (arg == "--list-ports") {
      result.listPorts = true;
      continue;
    }
    if (arg == "--gpx") {
      result.gpx = true;
      while (i + 1 < args.size() && args[i + 1].compare(0, 2, "--") != 0) result.gpxLogs.push_back(args[++i]);
      if (result.gpxLogs.empty()) return fail("--gpx needs one or more log files");
      continue;
    }
    const bool takesValue = arg == "--port" || arg == "--root" || arg == "--zoom" || arg == "--screenshots" ||
                            arg == "--transcript" || arg == "--baud" || arg == "--tour" || arg == "--watch" ||
                            arg == "--seconds" || arg == "--record";
    if (!takesValue) return fail("unknown option: " + arg);
    if (i + 1 >= args.size()) return fail(arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--port") {
      std::pair<int, std::string> mapping;
      if (!ParsePortMapping(value, mapping)) return fail("--port wants COMn=SOURCE with n from 1 to 9: " + value);
      const std::string problem = platform::SourceProblem(mapping.second);
      if (!problem.empty()) return fail("--port " + value + ": " + problem);
      result.ports.push_back(std::move(mapping));
    } else if (arg == "--root") {
      if (value.empty()) return fail("--root needs a folder");
      result.root = value;
    } else if (arg == "--zoom") {
      if (!ParseZoom(value, result.zoom)) {
        return fail("--zoom wants a number from 1 to 16 (1 is the handheld's 240 pixels; smaller would not show "
                    "the pages whole): " + value);
      }
    } else if (arg == "--screenshots") {
      if (value.empty()) return fail("--screenshots needs a folder");
      result.screenshotsDir = value;
    } else if (arg == "--transcript") {
      if (value.empty()) return fail("--transcript needs a capture file");
      result.transcriptCapture = value;
    } else if (arg == "--baud") {
      if (!ParseBaud(value, result.baud)) return fail("--baud wants 4800, 9600, 19200, 38400 or 57600: " + value);
      baudGiven = true;
    } else if (arg == "--watch") {
      const std::string problem = value.empty() ? "a source is needed" : platform::SourceProblem(value);
      if (!problem.empty()) return fail("--watch " + value + ": " + problem);
      result.watchSource = value;
    } else if (arg == "--seconds") {
      if (!ParseSeconds(value, result.watchSeconds)) return fail("--seconds wants a whole number from 1: " + value);
      secondsGiven = true;
    } else if (arg == "--record") {
      if (value.empty()) return fail("--record needs a file");
      result.recordFile = value;
    } else {
      if (value.empty()) return fail("--tour needs a folder");
      result.tourDir = value;
    }
  }
  const bool watching = !result.watchSource.empty();
  if (baudGiven && result.transcriptCapture.empty() && !watching) return fail("--baud goes with --transcript or --watch");
  if (secondsGiven && !watching) return fail("--seconds goes with --watch");
  const int headlessModes = !result.screenshotsDir.empty() + !result.transcriptCapture.empty() +
                            !result.tourDir.empty() + watching + result.gpx;
  if (headlessModes > 1) return fail("--screenshots, --transcript, --tour, --watch and --gpx are used one at a time");
  // A recording is of a session a user runs, or of a watch.
  if (!result.recordFile.empty() && headlessModes > watching)
    return fail("--record goes with a session or --watch");
  return result;
}

}  // namespace app
