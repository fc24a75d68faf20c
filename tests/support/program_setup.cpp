// Linked into the test program above the platform: the program's resources
// and the port sources "sim" and "replay:" are there from the start, as in
// the program.
#include "resources/dialogs.h"
#include "sim/sim_receiver.h"

namespace {

[[maybe_unused]] const bool g_programSetUp = [] {
  resources::RegisterWithPlatform();
  sim::RegisterSerialSources();
  return true;
}();

}  // namespace
