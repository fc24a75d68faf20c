// A GPS Status page shown in a headless sheet, on the virtual clock.
#pragma once
#include <memory>

#include "link/gps_port.h"
#include "pages/status/cn_page.h"
#include "tests/support/harness.h"

class CnPageTest : public testsupport::GpsViewTest {
 protected:
  void SetUp() override {
    GpsViewTest::SetUp();
    m_sheet = std::make_unique<testsupport::SheetHarness>(std::vector<CPropertyPage*>{&m_page});
  }
  void TearDown() override {
    g_gpsPort.Close();
    m_sheet.reset();
    GpsViewTest::TearDown();
  }

  CString Field(int id) { return testsupport::Text(m_page, id); }

  CCnPage m_page;
  std::unique_ptr<testsupport::SheetHarness> m_sheet;
};
