#include "app/gps_view_app.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "reception/receiver_state.h"
#include "resources/dialogs.h"
#include "resources/resource.h"
#include "tests/support/harness.h"

namespace {

using testsupport::GpsViewTest;

class GpsViewAppTest : public GpsViewTest {};

// What the user meets once the sheet of the real InitInstance is up.
struct SheetSeen {
  std::vector<std::wstring> tabs;
  int activeTab = -1;
  int plotScale = 0;
};

TEST_F(GpsViewAppTest, RunsTheNinePagesInTabOrderWithGpsStatusFirst) {
  g_plotScale = 0;  // InitInstance must set it itself
  SheetSeen seen;
  bool sheetWasUp = false;
  testsupport::At(500, [&] {
    CPropertySheet* sheet = CPropertySheet::Current();
    ASSERT_NE(sheet, nullptr);
    sheetWasUp = true;
    for (int i = 0; i < sheet->GetPageCount(); ++i) seen.tabs.push_back(sheet->GetPage(i)->GetCaption().str());
    seen.activeTab = sheet->GetActiveIndex();
    seen.plotScale = g_plotScale;
    sheet->EndSheet();
  });

  EXPECT_EQ(theApp.InitInstance(), FALSE);

  ASSERT_TRUE(sheetWasUp);
  EXPECT_EQ(seen.tabs, (std::vector<std::wstring>{L"GPS Status", L"Position", L"Position View", L"Protocol",
                                                  L"Message", L"SBAS", L"LowPower", L"About", L"Sky"}));
  EXPECT_EQ(seen.activeTab, 0);
  EXPECT_EQ(seen.plotScale, 262144);
  EXPECT_EQ(CPropertySheet::Current(), nullptr);
}

TEST_F(GpsViewAppTest, EveryTabCanBeVisitedAndTheSheetRunsAgain) {
  // A second run in the same process starts again from GPS Status: no state
  // of the first run's pages outlives it.
  for (int run = 0; run < 2; ++run) {
    std::vector<int> visited;
    const platform::Millis start = platform::Clock::Now();
    for (int tab = 8; tab >= 0; --tab) {
      testsupport::At(start + 100 + (8 - tab) * 1000, [tab] {
        CPropertySheet::Current()->SetActivePage(tab);
      });
      testsupport::At(start + 600 + (8 - tab) * 1000, [&visited] {
        visited.push_back(CPropertySheet::Current()->GetActiveIndex());
      });
    }
    testsupport::At(start + 10000, [] { CPropertySheet::Current()->EndSheet(); });
    EXPECT_EQ(theApp.InitInstance(), FALSE);
    EXPECT_EQ(visited, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
  }
}

// The window manager shows the window's icon: the program's, at every size
// it asks for, not Qt's default.
TEST_F(GpsViewAppTest, TheWindowCarriesTheProgramsIcon) {
  QIcon shown;
  testsupport::At(500, [&] {
    CPropertySheet* sheet = CPropertySheet::Current();
    ASSERT_NE(sheet, nullptr);
    shown = sheet->GetWidget()->windowIcon();
    sheet->EndSheet();
  });
  EXPECT_EQ(theApp.InitInstance(), FALSE);
  ASSERT_FALSE(shown.isNull());
  for (const int size : {16, 32, 48, 256}) {
    EXPECT_EQ(shown.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
              LoadIconImage(IDI_GPSVIEW, size).convertToFormat(QImage::Format_ARGB32))
        << size;
  }
}

}  // namespace
