// gpssim: the simulated SiRF (or u-blox) receiver, or a capture replay, on a
// pseudo-terminal. The first line of output is the terminal's path.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/capture_replay.h"
#include "sim/pty_server.h"
#include "sim/sim_receiver.h"

namespace {

constexpr int kHangupGraceMs = 10000;

const char* const kUsage =
    "Usage: gpssim [options]\n"
    "Serves a simulated SiRF GPS receiver on a pseudo-terminal and prints the\n"
    "terminal's path (e.g. /dev/pts/4) as the first line. Open that path as a\n"
    "serial port: gpsview --port COM1=/dev/pts/4, a terminal program, or any\n"
    "other GPS software. Runs until killed, or until the other end has closed\n"
    "the terminal and stayed away for 10 seconds.\n"
    "\n"
    "  --baud N         the receiver's baud rate: 4800 (default), 9600, 19200,\n"
    "                   38400, 57600 or 115200. A port opened at another rate\n"
    "                   reads garbage, as with a real receiver.\n"
    "  --seed N         seed of the sky, the noise and the route (default 1)\n"
    "  --lat DEGREES    start latitude, south negative (default -27.4698)\n"
    "  --lon DEGREES    start longitude, west negative (default 153.0251)\n"
    "  --motion KIND    standing, walking (default) or driving\n"
    "  --sbas           SBAS on (automatic) from the start\n"
    "  --binary         speak SiRF binary from the start\n"
    "  --ubx            a u-blox receiver instead: NAV-PVT, NAV-DOP and NAV-SAT\n"
    "                   each second in UBX, and no SiRF command obeyed\n"
    "  --fault KIND     silent: send nothing; unplug: the line dies (see --unplug)\n"
    "  --unplug MS      unplug this many milliseconds after the start\n"
    "  --replay FILE    play a recorded stream instead (leading # lines are\n"
    "                   skipped; NMEA one epoch a second, binary byte for byte)\n"
    "  --loop           with --replay: start again at the end\n"
    "  --pty            serve on a pseudo-terminal (the default and only way)\n"
    "  --help           this text\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "gpssim: %s\n\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string receiverOptions;
  std::string replayPath;
  sim::ReplayOptions replay;
  std::uint32_t baud = 4800;
  const auto add = [&](const std::string& item) { receiverOptions += (receiverOptions.empty() ? "" : ",") + item; };

  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (option == "--sbas" || option == "--binary" || option == "--ubx") {
      add(option.substr(2));
    } else if (option == "--loop") {
      replay.loop = true;
    } else if (option == "--pty") {
      continue;
    } else if (option == "--baud" || option == "--seed" || option == "--lat" || option == "--lon" ||
               option == "--motion" || option == "--fault" || option == "--unplug" || option == "--replay") {
      const char* text = value();
      if (!text) return Fail(option + " needs a value");
      if (option == "--replay") {
        replayPath = text;
      } else {
        add(option.substr(2) + "=" + text);
      }
      if (option == "--baud") baud = std::uint32_t(std::strtoul(text, nullptr, 10));
    } else {
      return Fail("unknown option " + option);
    }
  }

  std::unique_ptr<sim::TimedSource> source;
  if (!replayPath.empty()) {
    std::string why;
    source = sim::OpenCaptureReplay(replayPath, replay, &why);
    if (!source) return Fail("cannot read " + replayPath + ": " + why);
  } else {
    const sim::ReceiverOptions options = sim::ParseReceiverOptions(receiverOptions);
    baud = options.baudRate;
    // The receiver lives as long as the server; the device keeps it.
    source = sim::SimReceiver(options).OpenTimedDevice();
  }

  sim::PtyServer server(std::move(source));
  if (!server.Open(baud)) {
    std::perror("gpssim: pseudo-terminal");
    return 1;
  }
  std::printf("%s\n", server.DevicePath().c_str());
  std::fflush(stdout);
  if (!server.Serve(kHangupGraceMs)) std::fputs("gpssim: the receiver was unplugged\n", stderr);
  return 0;
}
