#include "pages/settings/mes_page.h"

#include <QTabWidget>
#include <vector>

#include "pages/settings/about_page.h"
#include "platform/windows/message_box.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "tests/support/harness.h"

using namespace testsupport;

namespace {

class MessagePageTest : public GpsViewTest {
 protected:
  // As the reception loop appends: CR LF before every line.
  static void Receive(int lines) {
    for (int i = 0; i < lines; ++i) {
      g_messageLog += L"\r\n$GPGGA,line";
      ++g_messageLines;
    }
  }
};

TEST_F(MessagePageTest, ShowsTheLogUpToTheLimitAndEmptiesItPastIt) {
  CMesPage page;
  SheetHarness sheet({&page});
  EXPECT_EQ(Text(page, message_dialog::IDC_LINE_LIMIT), L"12");

  Receive(12);
  RunFor(1000);
  EXPECT_EQ(Text(page, message_dialog::IDC_MESSAGES), g_messageLog);
  EXPECT_EQ(g_messageLines, 12u);

  Receive(1);
  RunFor(1000);
  EXPECT_EQ(Text(page, message_dialog::IDC_MESSAGES), L"");
  EXPECT_EQ(g_messageLog, L"");
  EXPECT_EQ(g_messageLines, 0u);
}

TEST_F(MessagePageTest, StopFreezesTheViewAndRunCatchesUp) {
  CMesPage page;
  SheetHarness sheet({&page});
  Receive(3);
  RunFor(1000);
  const CString frozen = Text(page, message_dialog::IDC_MESSAGES);

  Click(page, message_dialog::IDC_STOP);
  Pump();
  EXPECT_TRUE(IsEnabled(page, message_dialog::IDC_RUN));
  EXPECT_FALSE(IsEnabled(page, message_dialog::IDC_STOP));
  Receive(5);
  RunFor(3000);
  EXPECT_EQ(Text(page, message_dialog::IDC_MESSAGES), frozen);

  Click(page, message_dialog::IDC_RUN);
  Pump();
  EXPECT_FALSE(IsEnabled(page, message_dialog::IDC_RUN));
  RunFor(1000);
  EXPECT_EQ(Text(page, message_dialog::IDC_MESSAGES), g_messageLog);  // 8 lines: within the limit

  Click(page, message_dialog::IDC_STOP);
  Pump();
  Receive(5);  // 13 while stopped
  Click(page, message_dialog::IDC_RUN);
  Pump();
  RunFor(1000);
  EXPECT_EQ(Text(page, message_dialog::IDC_MESSAGES), L"");
  EXPECT_EQ(g_messageLines, 0u);
}

TEST_F(MessagePageTest, ComingBackWhileStoppedRunsAgain) {
  CMesPage page;
  CAboutPage other;
  SheetHarness sheet({&page, &other});
  Click(page, message_dialog::IDC_STOP);
  Pump();
  sheet.Show(1);
  Receive(2);
  sheet.Show(0);
  EXPECT_FALSE(IsEnabled(page, message_dialog::IDC_RUN));
  EXPECT_TRUE(IsEnabled(page, message_dialog::IDC_STOP));
  RunFor(1000);
  EXPECT_EQ(Text(page, message_dialog::IDC_MESSAGES), g_messageLog);
}

TEST_F(MessagePageTest, LineLimitIsEditableOnlyAfterAnActivationInEngineeringMode) {
  std::vector<CString> boxes;
  platform::SetMessageBoxResponder([&](const platform::MessageBoxCall& call) {
    boxes.push_back(call.text);
    return IDOK;
  });
  CMesPage page;
  CAboutPage other;
  SheetHarness sheet({&page, &other});
  EXPECT_TRUE(IsReadOnly(page, message_dialog::IDC_LINE_LIMIT));

  g_engineeringMode = 1;
  sheet.Show(1);
  sheet.Show(0);
  EXPECT_FALSE(IsReadOnly(page, message_dialog::IDC_LINE_LIMIT));

  for (const wchar_t* refused : {L"9", L"1001", L"x"}) {
    TypeText(page, message_dialog::IDC_LINE_LIMIT, refused);
    Pump();
    EXPECT_EQ(boxes.size(), 1u) << CString(refused).ToUtf8();
    boxes.clear();
  }
  // The limit still is 12: 13 lines empty the log.
  Receive(13);
  RunFor(1000);
  EXPECT_EQ(g_messageLines, 0u);

  TypeText(page, message_dialog::IDC_LINE_LIMIT, L"10");
  Pump();
  EXPECT_TRUE(boxes.empty());
  Receive(11);
  RunFor(1000);
  EXPECT_EQ(g_messageLines, 0u);

  TypeText(page, message_dialog::IDC_LINE_LIMIT, L"1000");
  Pump();
  Receive(999);
  RunFor(1000);
  EXPECT_EQ(g_messageLines, 999u);

  // Writable for good, also once engineering mode is off again.
  g_engineeringMode = 0;
  sheet.Show(1);
  sheet.Show(0);
  EXPECT_FALSE(IsReadOnly(page, message_dialog::IDC_LINE_LIMIT));
}

TEST_F(MessagePageTest, ARefusedLimitKeepsThePageAndItsViewAsTheyWere) {
  const std::wstring range = L"Please enter an integer between 10 and 1000.";
  AnswerScript boxes({{range, IDOK}, {range, IDOK}, {range, IDOK}});
  CMesPage page;
  CAboutPage other;
  SheetHarness sheet({&page, &other});
  g_engineeringMode = 1;
  sheet.Show(1);
  sheet.Show(0);
  QTabWidget* tabs = sheet.Sheet().GetWidget()->findChild<QTabWidget*>();
  // Under every box: the Message page, with its own tab current.
  boxes.WhileShown([&](const platform::MessageBoxCall&) {
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(page.GetWidget()->isVisible());
    EXPECT_FALSE(other.GetWidget()->isVisible());
  });

  TypeText(page, message_dialog::IDC_LINE_LIMIT, L"9");
  Pump();
  sheet.Show(1);
  EXPECT_EQ(boxes.Calls().size(), 2u);
  EXPECT_EQ(sheet.Sheet().GetActiveIndex(), 0);
  EXPECT_EQ(tabs->currentIndex(), 0);

  // Still running: the view follows the log.
  EXPECT_FALSE(IsEnabled(page, message_dialog::IDC_RUN));
  EXPECT_TRUE(IsEnabled(page, message_dialog::IDC_STOP));
  Receive(3);
  RunFor(1000);
  EXPECT_EQ(Text(page, message_dialog::IDC_MESSAGES), g_messageLog);

  // A stopped view stays stopped.
  Click(page, message_dialog::IDC_STOP);
  Pump();
  const CString frozen = Text(page, message_dialog::IDC_MESSAGES);
  sheet.Show(1);
  EXPECT_EQ(boxes.Calls().size(), 3u);
  Receive(3);
  RunFor(2000);
  EXPECT_EQ(Text(page, message_dialog::IDC_MESSAGES), frozen);
  EXPECT_TRUE(IsEnabled(page, message_dialog::IDC_RUN));
}

}  // namespace
