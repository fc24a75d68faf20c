// A log view rewritten every second with a growing text: whatever path the new
// text takes, the user sees exactly what a full reset of the text shows.
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "tests/platform/windows/test_page.h"
#include "tests/support/platform_harness.h"

namespace {

using namespace platformtest;

class LogViewTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    m_sheet = std::make_unique<testsupport::SheetHarness>(std::vector<CPropertyPage*>{&m_page});
    testsupport::Pump();
    m_page.events.clear();
  }
  void TearDown() override {
    m_sheet.reset();
    PlatformTest::TearDown();
  }
  CWnd& Log() { return *m_page.GetDlgItem(IDC_LOG); }
  QPlainTextEdit& View() { return *qobject_cast<QPlainTextEdit*>(Log().GetWidget()); }

  // Sets `next` through the window layer and checks text, caret, scroll and
  // pixels against Qt's own full reset of the same text.
  void ExpectShownAsFullReset(const std::wstring& before, const std::wstring& next) {
    SCOPED_TRACE(testing::Message() << "from " << before.size() << " to " << next.size() << " characters");
    Log().SetWindowText(before.c_str());
    View().verticalScrollBar()->setValue(View().verticalScrollBar()->maximum() / 2);  // the user scrolled
    View().moveCursor(QTextCursor::End);
    Log().SetWindowText(next.c_str());
    const QString text = View().toPlainText();
    const int caret = View().textCursor().position();
    const int scroll = View().verticalScrollBar()->value();
    const QImage shown = View().grab().toImage();

    QString expected = QString::fromStdWString(next);
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    View().blockSignals(true);
    View().setPlainText(expected);
    View().blockSignals(false);
    EXPECT_EQ(text, View().toPlainText());
    EXPECT_EQ(caret, View().textCursor().position());
    EXPECT_EQ(scroll, View().verticalScrollBar()->value());
    EXPECT_TRUE(shown == View().grab().toImage());
    EXPECT_EQ(Log().GetWindowText(), next.c_str());
    EXPECT_FALSE(View().document()->isUndoAvailable());
  }

  RecordingPage m_page;
  std::unique_ptr<testsupport::SheetHarness> m_sheet;
};

std::wstring Lines(int from, int to) {
  std::wstring text;
  for (int i = from; i < to; ++i) text += L"$GPGSV,3," + std::to_wstring(i) + L",12,01,40,083,46*7C\r\n";
  return text;
}

TEST_F(LogViewTest, EveryWayTheTextChangesShowsAsAFullReset) {
  const std::wstring some = Lines(0, 30);
  const struct {
    const char* name;
    std::wstring before, next;
  } cases[] = {
      {"grows by whole lines", some, some + Lines(30, 60)},
      {"grows mid-line", some + L"$GPRMC,0", some + L"$GPRMC,081836,A,3751.65,S\r\n"},
      {"line end split across two updates", some + L"$GPGLL\r", some + L"$GPGLL\r\n$GPVTG"},
      {"unchanged", some, some},
      {"emptied", some, L""},
      {"from empty", L"", some},
      {"replaced by a shorter text", some, Lines(5, 9)},
      {"replaced by a different text of the same start", some, Lines(0, 29) + L"other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectShownAsFullReset(c.before, c.next);
  }
  testsupport::Pump();
  EXPECT_TRUE(m_page.events.empty());  // the program's changes notify no one
}

TEST_F(LogViewTest, TheUsersEditIsExtendedFromWhatTheUserLeft) {
  Log().SetWindowText(L"$GPGGA\r\n");
  View().setReadOnly(false);
  testsupport::TypeText(m_page, IDC_LOG, L"typed");
  Log().SetWindowText(L"typed\r\nmore");
  EXPECT_EQ(View().toPlainText(), QStringLiteral("typed\nmore"));
  Log().SetWindowText(L"$GPGGA\r\n");
  EXPECT_EQ(View().toPlainText(), QStringLiteral("$GPGGA\n"));
}

TEST_F(LogViewTest, SettingTheSameCaptionAgainKeepsIt) {
  CWnd& button = *m_page.GetDlgItem(IDC_TITLE);
  button.SetWindowText(L"Run");
  button.SetWindowText(L"Run");
  EXPECT_EQ(button.GetWindowText(), L"Run");
  EXPECT_EQ(button.GetWidget()->property("text").toString(), QStringLiteral("Run"));
  testsupport::Pump();
  EXPECT_TRUE(m_page.events.empty());
}

}  // namespace
