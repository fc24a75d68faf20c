// A GPS Status page shown in a headless sheet, on the virtual clock, with a
// second tab to switch away to.
#pragma once
#include <memory>

#include "link/gps_port.h"
#include "pages/status/cn_page.h"
#include "resources/resource.h"
#include "tests/support/harness.h"

class CnPageTest : public testsupport::GpsViewTest {
 protected:
  void SetUp() override {
    GpsViewTest::SetUp();
    m_sheet = std::make_unique<testsupport::SheetHarness>(std::vector<CPropertyPage*>{&m_page, &m_otherPage});
  }
  void TearDown() override {
    g_gpsPort.Close();
    m_sheet.reset();
    GpsViewTest::TearDown();
  }

  CString Field(int id) { return testsupport::Text(m_page, id); }
  // A line as the reception loop hands it on.
  void Receive(const CString& line) { m_page.Reception().Dispatch().DispatchLine(line); }
  // Switches to the other tab and back, so that the page is activated anew.
  void Reactivate() {
    m_sheet->Show(1);
    m_sheet->Show(0);
  }
  // The state every ending of a session leaves: port closed, loop stopped,
  // only Open enabled.
  void ExpectClosedButtons() {
    EXPECT_TRUE(testsupport::IsEnabled(m_page, gps_status_dialog::IDC_OPEN));
    EXPECT_FALSE(testsupport::IsEnabled(m_page, gps_status_dialog::IDC_CLOSE));
    EXPECT_FALSE(testsupport::IsEnabled(m_page, gps_status_dialog::IDC_RESET));
    EXPECT_FALSE(testsupport::IsEnabled(m_page, gps_status_dialog::IDC_FAC));
    EXPECT_EQ(m_page.IsRunning(), 0);
    EXPECT_FALSE(g_gpsPort.IsOpen());
  }

  CCnPage m_page;
  CPropertyPage m_otherPage{IDD_ABOUT};
  std::unique_ptr<testsupport::SheetHarness> m_sheet;
};
