// The port sources "sim[:OPTIONS]" and "replay:PATH[,loop][,fast]".
#include <map>

#include "platform/base/clock.h"
#include "sim/capture_replay.h"
#include "sim/sim_receiver.h"

namespace sim {
namespace {

struct CachedReceiver {
  std::shared_ptr<SimReceiver> receiver;
  std::uint64_t timeline;
};

// A receiver keeps its state while the program closes and reopens its port
// (the binary-protocol recovery does), so each option text maps to one
// receiver for the life of the clock. One made on an earlier start of the
// clock (by a test before this one) is replaced: its epochs and its settings
// belong to another session.
std::shared_ptr<SimReceiver> ReceiverFor(std::string_view optionsText) {
  static std::map<std::string, CachedReceiver, std::less<>> receivers;
  const std::uint64_t timeline = platform::Clock::Timeline();
  auto found = receivers.find(optionsText);
  if (found == receivers.end() || found->second.timeline != timeline) {
    auto receiver = std::make_shared<SimReceiver>(ParseReceiverOptions(optionsText));
    found = receivers.insert_or_assign(std::string(optionsText), CachedReceiver{receiver, timeline}).first;
  }
  return found->second.receiver;
}

}  // namespace

void RegisterSerialSources() {
  platform::RegisterSourceScheme({.name = "sim",
                                  .form = "sim",
                                  .description = "simulated receiver",
                                  .open = [](std::string_view options) { return ReceiverFor(options)->OpenDevice(); }});
  platform::RegisterSourceScheme(
      {.name = "replay",
       .form = "replay:PATH",
       .description = "capture replay",
       .open = [](std::string_view argument) -> std::unique_ptr<platform::SerialDevice> {
         ReplayOptions options;
         const std::string path = ParseReplayArgument(argument, options);
         return OpenCaptureReplay(path, options);
       }});
}

}  // namespace sim
