// The property sheet: tabs in the order pages were added, pages made on their
// first showing, a page that refuses to be left, and closing the window.
#include <QTabWidget>

#include "tests/platform/windows/test_page.h"
#include "tests/support/platform_harness.h"

namespace {

using platformtest::RecordingPage;
using Events = std::vector<std::string>;
using testsupport::At;

QTabWidget* Tabs(CPropertySheet& sheet) { return sheet.GetWidget()->findChild<QTabWidget*>(); }

class PropertySheetTest : public testsupport::PlatformTest {};

TEST_F(PropertySheetTest, TabsFollowTheOrderOfAddingWhateverTheOrderOfConstruction) {
  RecordingPage gamma(platformtest::kPageC), alpha(platformtest::kPageA), beta(platformtest::kPageB);
  testsupport::SheetHarness harness({&alpha, &beta, &gamma});
  QTabWidget* tabs = Tabs(harness.Sheet());
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "Alpha");
  EXPECT_EQ(tabs->tabText(1), "Beta");
  EXPECT_EQ(tabs->tabText(2), "Gamma");
  EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
  EXPECT_EQ(harness.Sheet().GetWidget()->width(), 240);
  EXPECT_EQ(harness.Sheet().GetActivePage(), &alpha);
  EXPECT_EQ(beta.GetSafeHwnd(), nullptr) << "a page's window is made when it is first shown";
}

TEST_F(PropertySheetTest, ATabChangeLeavesTheOldPageThenMakesAndActivatesTheNewOne) {
  RecordingPage alpha(platformtest::kPageA), beta(platformtest::kPageB);
  testsupport::SheetHarness harness({&alpha, &beta});
  EXPECT_EQ(alpha.events, (Events{"init", "active", "paint"}));
  alpha.events.clear();

  harness.Show(1);
  EXPECT_EQ(alpha.events, Events{"kill"});
  EXPECT_EQ(beta.events, (Events{"init", "active", "paint"}));
  EXPECT_FALSE(alpha.IsWindowVisible());
  EXPECT_TRUE(beta.IsWindowVisible());

  harness.Show(0);
  EXPECT_EQ(alpha.events, (Events{"kill", "active", "paint"})) << "made once, activated again";
  EXPECT_EQ(harness.Sheet().GetActiveIndex(), 0);
}

TEST_F(PropertySheetTest, APageThatRefusesToBeLeftStaysCurrent) {
  RecordingPage alpha(platformtest::kPageA), beta(platformtest::kPageB);
  testsupport::SheetHarness harness({&alpha, &beta});
  alpha.refuseToLeave = true;
  harness.Show(1);
  EXPECT_EQ(harness.Sheet().GetActiveIndex(), 0);
  EXPECT_EQ(Tabs(harness.Sheet())->currentIndex(), 0) << "the tab goes back";
  EXPECT_EQ(beta.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(harness.Sheet().SetActivePage(1));
}

TEST_F(PropertySheetTest, ClosingTheWindowResetsEveryMadePageAndEndsTheModalRun) {
  RecordingPage alpha(platformtest::kPageA), beta(platformtest::kPageB), gamma(platformtest::kPageC);
  CPropertySheet sheet;
  for (CPropertyPage* page : {&alpha, &beta, &gamma}) sheet.AddPage(page);
  alpha.SetTimer(1, 1000);  // ticks on; the modal run does not stop at the first idle moment
  CPropertySheet* currentDuringRun = nullptr;
  At(500, [&] { Tabs(sheet)->setCurrentIndex(1); });
  At(2500, [&] {
    currentDuringRun = CPropertySheet::Current();
    sheet.GetWidget()->close();
  });

  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(platform::Clock::Now(), 2500);
  EXPECT_EQ(currentDuringRun, &sheet);
  EXPECT_EQ(CPropertySheet::Current(), nullptr);
  EXPECT_EQ(alpha.events.back(), "reset");
  EXPECT_EQ(beta.events.back(), "reset");
  EXPECT_EQ(gamma.events, Events{}) << "a page never shown has no window to reset";
  EXPECT_FALSE(sheet.GetWidget()->isVisible());
}

}  // namespace
