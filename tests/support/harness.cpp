#include "tests/support/harness.h"

#include "link/gps_port.h"
#include "pages/position/position_page.h"
#include "reception/receiver_state.h"

namespace testsupport {
namespace {

void ClosePort() {
  if (g_gpsPort.IsOpen()) g_gpsPort.Close();
}

}  // namespace

void GpsViewTest::SetUp() {
  PlatformTest::SetUp();
  ClosePort();
  ResetReceiverStore();
  g_trailIndex = 0;
}

void GpsViewTest::TearDown() {
  ClosePort();
  PlatformTest::TearDown();
}

}  // namespace testsupport
