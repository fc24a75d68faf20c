// The real reception loop of a shown GPS Status page on a scripted line:
// exact chunks through the real port, loop, pump and page.
#pragma once
#include "platform/serial/serial_device.h"
#include "resources/resource.h"
#include "tests/pages/status/cn_page_fixture.h"
#include "tests/reception/scripted_line.h"

class ReceiveLoopTest : public CnPageTest {
 protected:
  void SetUp() override {
    CnPageTest::SetUp();
    platform::MapPort(1, [line = m_line] () mutable { return line.OpenDevice(); });
    // A loop that failed to end its session would otherwise run for ever.
    testsupport::At(24 * 3600 * 1000, [this] {
      if (m_page.IsRunning()) {
        ADD_FAILURE() << "session still running";
        testsupport::Click(m_page, gps_status_dialog::IDC_CLOSE);
      }
    });
  }

  // Opens COM1 and runs the session until the script is done, then closes.
  void RunSession() {
    m_line.Then([this] { testsupport::Click(m_page, gps_status_dialog::IDC_CLOSE); });
    testsupport::Click(m_page, gps_status_dialog::IDC_OPEN);
    testsupport::Pump();
    ASSERT_EQ(m_page.IsRunning(), 0);
  }

  ScriptedLine m_line;
};
