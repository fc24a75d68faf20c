// The test program: a headless Qt application on the virtual clock, with the
// simulated receiver's port sources registered.
#include <gtest/gtest.h>

#include "platform/app_entry.h"
#include "sim/sim_receiver.h"

int main(int argc, char** argv) {
  platform::StartHeadless(argc, argv);
  sim::RegisterSerialSources();
  ::testing::InitGoogleTest(&argc, argv);
  // Death tests start a fresh copy of this program rather than fork one that
  // holds a Qt application.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return RUN_ALL_TESTS();
}
