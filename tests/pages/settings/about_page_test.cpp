#include "pages/settings/about_page.h"

#include "pages/settings/mes_page.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "tests/pages/settings/settings_fixture.h"

using namespace testsupport;

namespace {

constexpr wchar_t kVersionLine[] = L"$CIS GSW3.2.2_3.1.00.12-SDK003P1.00a";
constexpr wchar_t kDateLine[] = L"$PSRF201:Date Aug 23 2005";

class AboutPageTest : public settings_test::SettingsPageTest {
 protected:
  static void StoreReplies(const wchar_t* version, const wchar_t* date) {
    g_versionReply = version;
    g_dateReply = date;
  }
  static CString VersionLine(CAboutPage& page) { return Text(page, about_dialog::IDC_FIRMWARE_VERSION); }
  static CString DateLine(CAboutPage& page) { return Text(page, about_dialog::IDC_FIRMWARE_DATE); }
};

TEST_F(AboutPageTest, ShowsTitleAndAsksForVersionAndDateWhenThePortIsOpen) {
  OpenPort();
  CAboutPage page;
  SheetHarness sheet({&page});
  EXPECT_EQ(Text(page, about_dialog::IDC_TITLE), L"     TOLM II VUZ Odav\nVersion 1.7.5(2004/04/01)");
  EXPECT_EQ(rx->CommandsReceived(), (std::vector<std::string>{"$PSRF201,1*39", "$PSRF201,4*3C"}));
}

TEST_F(AboutPageTest, FirmwareLinesFollowEngineeringModeAndTheStoredReplies) {
  struct Case {
    int engineering;
    const wchar_t* version;
    const wchar_t* date;
    const wchar_t* versionShown;
    const wchar_t* dateShown;
    bool repliesKept;
  };
  const Case cases[] = {
      {0, kVersionLine, kDateLine, L"", L"", true},
      {1, kVersionLine, L"", L"", L"", true},
      {1, L"", kDateLine, L"", L"", true},
      {1, kVersionLine, kDateLine, L"CIS GSW3.2.2_3.1.00.12-SDK003P1.00a", L"HALVO Date Aug 23 2005", false},
  };
  for (const Case& c : cases) {
    g_engineeringMode = c.engineering;
    StoreReplies(c.version, c.date);
    CAboutPage page;
    SheetHarness sheet({&page});
    RunFor(1000);
    EXPECT_EQ(VersionLine(page), c.versionShown);
    EXPECT_EQ(DateLine(page), c.dateShown);
    EXPECT_EQ(!g_versionReply.IsEmpty() || !g_dateReply.IsEmpty(), c.repliesKept);

    if (!c.repliesKept) {
      // Once shown the lines stay: the timer has stopped.
      StoreReplies(L"$CIS other", L"$PSRF201:Date other");
      RunFor(3000);
      EXPECT_EQ(VersionLine(page), c.versionShown);
    }
  }
}

TEST_F(AboutPageTest, NoticeClicksToggleEngineeringMode) {
  CAboutPage page;
  SheetHarness sheet({&page});
  StoreReplies(kVersionLine, kDateLine);

  Click(page, about_dialog::IDC_NOTICE);
  Pump();
  EXPECT_EQ(g_engineeringMode, 1);
  RunFor(1000);
  EXPECT_EQ(DateLine(page), L"HALVO Date Aug 23 2005");

  Click(page, about_dialog::IDC_NOTICE);
  Pump();
  EXPECT_EQ(g_engineeringMode, 0);
  EXPECT_EQ(VersionLine(page), L"");
  EXPECT_EQ(DateLine(page), L"");

  // Set again, but the timer stopped with the first showing: nothing until
  // the page is opened again.
  StoreReplies(kVersionLine, kDateLine);
  Click(page, about_dialog::IDC_NOTICE);
  Pump();
  EXPECT_EQ(g_engineeringMode, 1);
  RunFor(3000);
  EXPECT_EQ(VersionLine(page), L"");
}

TEST_F(AboutPageTest, ReopeningBlanksUntilBothNewRepliesArrive) {
  g_engineeringMode = 1;
  StoreReplies(kVersionLine, kDateLine);
  CAboutPage page;
  CMesPage other;
  SheetHarness sheet({&page, &other});
  RunFor(1000);
  ASSERT_EQ(VersionLine(page), L"CIS GSW3.2.2_3.1.00.12-SDK003P1.00a");

  sheet.Show(1);
  sheet.Show(0);
  g_versionReply = L"$CIS GSW3.5.0";
  RunFor(1000);
  EXPECT_EQ(VersionLine(page), L"");
  g_dateReply = L"$PSRF201:Date Jan 02 2007";
  RunFor(1000);
  EXPECT_EQ(VersionLine(page), L"CIS GSW3.5.0");
  EXPECT_EQ(DateLine(page), L"HALVO Date Jan 02 2007");
}

}  // namespace
