// The port sources "sim[:OPTIONS]" and "replay:PATH[,loop][,fast]".
#include <map>

#include "platform/base/clock.h"
#include "sim/capture_replay.h"
#include "sim/sim_receiver.h"

namespace sim {
namespace {

struct CachedReceiver {
  std::shared_ptr<SimReceiver> receiver;
  platform::Millis createdAt;
};

// A receiver keeps its state while the program closes and reopens its port
// (the binary-protocol recovery does), so each option text maps to one
// receiver for the life of the process. One made before the clock was reset
// (a new test) belongs to another timeline and is replaced.
std::shared_ptr<SimReceiver> ReceiverFor(std::string_view optionsText) {
  static std::map<std::string, CachedReceiver, std::less<>> receivers;
  const platform::Millis now = platform::Clock::Now();
  auto found = receivers.find(optionsText);
  if (found == receivers.end() || found->second.createdAt > now) {
    auto receiver = std::make_shared<SimReceiver>(ParseReceiverOptions(optionsText));
    found = receivers.insert_or_assign(std::string(optionsText), CachedReceiver{receiver, now}).first;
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
