// Test support for the program above the platform: the platform harness plus
// the receiver store and the program's port.
#pragma once
#include "tests/support/platform_harness.h"

namespace testsupport {

// A PlatformTest that also starts with the program's state as it starts: the
// receiver store at its start values (ResetReceiverStore), the position
// trail's index at 0, and the program's port closed.
class GpsViewTest : public PlatformTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace testsupport
