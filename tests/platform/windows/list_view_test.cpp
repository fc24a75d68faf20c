// The report list: what the program sets is read back at once and reaches
// the Qt view as a control's text does; rows rewritten in place keep the
// place the user scrolled to.
#include <QScrollBar>
#include <QTreeWidget>

#include "platform/events/qt_delivery.h"
#include "platform/windows/window_impl.h"
#include "tests/platform/windows/test_page.h"
#include "tests/support/platform_harness.h"

namespace {

using platformtest::RecordingPage;

constexpr UINT kListPage = 9003;
constexpr int IDC_LIST = 120;

class ListViewTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    static const DialogTemplate withList{
        kListPage, L"List", 135, 100, {{IDC_LIST, ControlKind::ListView, L"", 0, 0, 135, 60}}};
    platform::RegisterDialogTemplate(&withList);
    m_sheet = std::make_unique<testsupport::SheetHarness>(std::vector<CPropertyPage*>{&m_page, &m_other});
    List().InsertColumn(0, L"Sat", LVCFMT_LEFT, 40);
    List().InsertColumn(1, L"El", LVCFMT_RIGHT, 30);
  }
  void TearDown() override {
    m_sheet.reset();
    PlatformTest::TearDown();
  }

  CListCtrl& List() { return *static_cast<CListCtrl*>(m_page.GetDlgItem(IDC_LIST)); }
  QTreeWidget& View() { return *qobject_cast<QTreeWidget*>(List().GetWidget()); }
  QString Shown(int row, int column) {
    QTreeWidgetItem* item = View().topLevelItem(row);
    return item ? item->text(column) : QStringLiteral("<none>");
  }
  void Fill(int rows, const wchar_t* elevation) {
    for (int row = 0; row < rows; ++row) {
      if (row >= List().GetItemCount()) List().InsertItem(row, CString::Formatted(L"G%02d", row));
      List().SetItemText(row, 1, elevation);
    }
    while (List().GetItemCount() > rows) List().DeleteItem(List().GetItemCount() - 1);
  }

  RecordingPage m_page{kListPage};
  RecordingPage m_other{platformtest::kPageB};
  std::unique_ptr<testsupport::SheetHarness> m_sheet;
};

TEST_F(ListViewTest, RowsReadBackAtOnceAndReachTheViewLaterFromAHandler) {
  Fill(2, L"45");
  EXPECT_EQ(View().headerItem()->text(1), QStringLiteral("El"));
  EXPECT_EQ(View().columnWidth(0), 40);
  EXPECT_EQ(View().topLevelItemCount(), 2);
  EXPECT_EQ(Shown(1, 0), QStringLiteral("G01"));
  EXPECT_EQ(View().topLevelItem(1)->textAlignment(1), int(Qt::AlignRight | Qt::AlignVCenter));
  {
    const platform::HandlerScope handler;
    Fill(3, L"12");
    Fill(3, L"30");
    EXPECT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(List().GetItemText(2, 1), L"30");
    EXPECT_EQ(View().topLevelItemCount(), 2) << "the view waits for Qt's turn";
    platform::DeliverHeldInput();
    EXPECT_EQ(Shown(2, 1), QStringLiteral("30")) << "the latest only";

    m_sheet->Show(1);
    List().SetItemText(0, 0, L"R07");
    platform::DeliverHeldInput();
    EXPECT_EQ(Shown(0, 0), QStringLiteral("G00")) << "a hidden page's list waits until it is shown";
    m_sheet->Show(0);
    platform::DeliverHeldInput();
    EXPECT_EQ(Shown(0, 0), QStringLiteral("R07"));
  }
}

TEST_F(ListViewTest, RowsRewrittenInPlaceKeepTheUsersScrollPlace) {
  Fill(40, L"10");
  platform::DeliverHeldInput();  // Qt lays the rows out in its turn
  QScrollBar* bar = View().verticalScrollBar();
  ASSERT_GT(bar->maximum(), 10);
  bar->setValue(10);  // the user scrolled down
  Fill(38, L"11");
  platform::DeliverHeldInput();
  EXPECT_EQ(bar->value(), 10);
  EXPECT_EQ(Shown(37, 1), QStringLiteral("11"));
  Fill(2, L"12");
  platform::DeliverHeldInput();
  EXPECT_EQ(bar->value(), 0) << "nothing left to scroll";
}

TEST_F(ListViewTest, IndexesOutsideTheListAreRefused) {
  Fill(2, L"45");
  EXPECT_EQ(List().InsertItem(-1, L"X"), -1);
  EXPECT_EQ(List().InsertItem(99, L"G99"), 2) << "past the end: after the last";
  EXPECT_FALSE(List().SetItemText(5, 0, L"X"));
  EXPECT_FALSE(List().SetItemText(0, 2, L"X"));
  EXPECT_FALSE(List().DeleteItem(3));
  EXPECT_EQ(List().GetItemText(0, 7), L"");
  EXPECT_EQ(List().GetItemCount(), 3);
  EXPECT_EQ(List().GetItemText(2, 0), L"G99");
  EXPECT_TRUE(List().DeleteAllItems());
  EXPECT_EQ(View().topLevelItemCount(), 0);
}

}  // namespace
