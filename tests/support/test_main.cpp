// The test programs' main: a headless Qt application on the virtual clock.
#include <gtest/gtest.h>

#include "platform/windows/app_entry.h"

int main(int argc, char** argv) {
  platform::StartHeadless(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // Death tests start a fresh copy of this program rather than fork one that
  // holds a Qt application.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return RUN_ALL_TESTS();
}
