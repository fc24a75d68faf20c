// The page itself: its start state, engineering mode and the display reset.
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "tests/pages/status/cn_page_fixture.h"

namespace {

using testsupport::IsEnabled;
using testsupport::IsVisible;

TEST_F(CnPageTest, EngineeringModeShowsFacAndItsFieldFromTheNextActivation) {
  g_engineeringMode = 1;
  EXPECT_FALSE(IsVisible(m_page, gps_status_dialog::IDC_FAC));
  Reactivate();
  EXPECT_TRUE(IsVisible(m_page, gps_status_dialog::IDC_FAC));
  EXPECT_TRUE(IsVisible(m_page, gps_status_dialog::IDC_ENGINEERING));
  EXPECT_FALSE(IsEnabled(m_page, gps_status_dialog::IDC_FAC));  // shown, not enabled, without a session

  g_engineeringMode = 0;
  Reactivate();
  EXPECT_FALSE(IsVisible(m_page, gps_status_dialog::IDC_FAC));
  EXPECT_FALSE(IsVisible(m_page, gps_status_dialog::IDC_ENGINEERING));
}

TEST_F(CnPageTest, InitialisingThePageLeavesEngineeringMode) {
  m_sheet.reset();
  g_engineeringMode = 1;
  CCnPage page;
  testsupport::SheetHarness sheet({&page});
  EXPECT_EQ(g_engineeringMode, 0);
  EXPECT_FALSE(IsVisible(page, gps_status_dialog::IDC_FAC));
  EXPECT_FALSE(IsVisible(page, gps_status_dialog::IDC_ENGINEERING));
}

TEST_F(CnPageTest, StartsWithTheTemplateButtonStatesAndEmptyFields) {
  EXPECT_TRUE(IsEnabled(m_page, gps_status_dialog::IDC_OPEN));
  EXPECT_TRUE(IsEnabled(m_page, gps_status_dialog::IDC_BT));
  EXPECT_FALSE(IsEnabled(m_page, gps_status_dialog::IDC_CLOSE));
  EXPECT_FALSE(IsEnabled(m_page, gps_status_dialog::IDC_RESET));
  EXPECT_FALSE(IsEnabled(m_page, gps_status_dialog::IDC_FAC));
  EXPECT_EQ(m_page.IsResetPending(), 0);
  EXPECT_TRUE(Field(gps_status_dialog::IDC_FIX).IsEmpty());
  EXPECT_TRUE(Field(gps_status_dialog::IDC_VIEW_SV).IsEmpty());
}

TEST_F(CnPageTest, DisplayResetClearsTheSessionCountersAndAppliesTheBaudChoice) {
  testsupport::SelectItem(m_page, gps_status_dialog::IDC_BAUD_LIST, 2);
  testsupport::Pump();
  Receive(L"$GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1*35");
  Receive(L"$GPGSV,1,1,02,04,40,083,46,05,17,308,41*7F");
  g_noFixGsaCount = 12;
  g_fixText = L"3D";

  m_page.ResetDisplay();
  EXPECT_EQ(g_gpsPort.GetBaudRate(), 19200u);  // the port is not even open
  EXPECT_EQ(g_fixSeen, 0);
  EXPECT_EQ(g_noFixGsaCount, 0);
  EXPECT_EQ(m_page.SatPrns()[0], 0);
  EXPECT_EQ(m_page.SatSnrs()[1], 0u);
  EXPECT_EQ(m_page.UsedPrns()[0], 4);  // kept until the next GSA
  EXPECT_EQ(g_fixText, CString(L"3D"));
  EXPECT_TRUE(Field(gps_status_dialog::IDC_FIX).IsEmpty());
  EXPECT_TRUE(Field(gps_status_dialog::IDC_VIEW_SV).IsEmpty());
}

}  // namespace
