// The log view rewritten every second: whatever path the new text takes, the
// user sees what Qt's plain text edit shows for the same text (the view the
// message log had before, its scroll bars now always there), and can select
// and copy from it.
#include "platform/windows/log_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextLayout>
#include <cmath>

#include "tests/platform/windows/test_page.h"
#include "tests/support/platform_harness.h"

namespace {

using namespace platformtest;

std::wstring Lines(int from, int to) {
  std::wstring text;
  for (int i = from; i < to; ++i) text += L"\r\n$GPGSV,3," + std::to_wstring(i) + L",12,01,40,083,46*7C";
  return text;
}

// Height of a line of the view's font, as Qt lays it out.
int LineHeight(const QFont& font) {
  QTextLayout layout(QStringLiteral(" "), font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  return int(std::ceil(line.height()));
}

QString Shown(const std::wstring& text) { return QString::fromStdWString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

class LogViewTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    m_sheet = std::make_unique<testsupport::SheetHarness>(std::vector<CPropertyPage*>{&m_page});
    testsupport::Pump();
    m_page.events.clear();
    // Qt's own edit beside the view, as the message log was made before.
    m_reference = new QPlainTextEdit(View().parentWidget());
    m_reference->setReadOnly(true);
    m_reference->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_reference->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_reference->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_reference->show();
  }
  void TearDown() override {
    m_sheet.reset();
    PlatformTest::TearDown();
  }
  CWnd& Log() { return *m_page.GetDlgItem(IDC_LOG); }
  platform::LogView& View() { return *dynamic_cast<platform::LogView*>(Log().GetWidget()); }

  // The view after the window layer set `next` shows the pixels, and has the
  // scroll ranges, of Qt's edit given the same text whole.
  void ExpectShownAsQtsEdit(const std::wstring& next, QSize size, int down = 0, int right = 0) {
    Log().SetWindowText(next.c_str());
    m_reference->setPlainText(Shown(next));
    for (QAbstractScrollArea* area : {static_cast<QAbstractScrollArea*>(&View()), static_cast<QAbstractScrollArea*>(m_reference)}) {
      area->resize(size);
      QApplication::processEvents();
      area->verticalScrollBar()->setValue(down);
      area->horizontalScrollBar()->setValue(right);
    }
    for (QScrollBar* (QAbstractScrollArea::*bar)() const : {&QAbstractScrollArea::verticalScrollBar, &QAbstractScrollArea::horizontalScrollBar}) {
      EXPECT_EQ((View().*bar)()->maximum(), (m_reference->*bar)()->maximum());
      EXPECT_EQ((View().*bar)()->pageStep(), (m_reference->*bar)()->pageStep());
      EXPECT_EQ((View().*bar)()->value(), (m_reference->*bar)()->value());
      EXPECT_EQ((View().*bar)()->isVisibleTo(&View()), (m_reference->*bar)()->isVisibleTo(m_reference));
    }
    EXPECT_TRUE(View().grab().toImage() == m_reference->grab().toImage());
    EXPECT_EQ(Log().GetWindowText(), next.c_str());
  }

  void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, View().viewport()->mapToGlobal(at), Qt::LeftButton, held, modifiers);
    QApplication::sendEvent(View().viewport(), &event);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&View(), &event);
  }

  RecordingPage m_page;
  std::unique_ptr<testsupport::SheetHarness> m_sheet;
  QPlainTextEdit* m_reference = nullptr;
};

// Line a holds a next to every printable character, so every pair of them
// stands somewhere in the text, both ways round.
std::wstring EveryPair() {
  std::wstring text;
  for (wchar_t a = 0x20; a < 0x7f; ++a) {
    text += L"\r\n";
    for (wchar_t b = 0x20; b < 0x7f; ++b) (text += a) += b;
  }
  return text;
}

TEST_F(LogViewTest, EveryWayTheTextChangesShowsAsQtsEditShowsIt) {
  const std::wstring some = Lines(0, 30);
  const QSize log(190, 172), small(120, 60);
  const struct {
    const char* name;
    std::wstring before, next;
    QSize size;
    int down = 0, right = 0;
  } cases[] = {
      {"grows by whole lines", some, some + Lines(30, 60), log},
      {"grows mid-line", some + L"\r\n$GPRMC,0", some + L"\r\n$GPRMC,081836,A,3751.65,S", log},
      {"line end split across two updates", some + L"\r\n$GPGLL\r", some + L"\r\n$GPGLL\r\n$GPVTG", log},
      {"unchanged", some, some, log},
      {"emptied", some, L"", log},
      {"from empty", L"", some, log},
      {"fits, nothing to scroll", some, Lines(0, 3), log},
      {"replaced by a different text of the same start", some, Lines(0, 29) + L"\r\nother", log},
      {"scrolled down", L"", some, log, 5},
      {"scrolled to the end", L"", some, small, 29},
      {"scrolled right", L"", some, log, 0, 15},
      {"kerned capitals", L"", L"\r\nAVAT P, Y. LT WAVE", log},
      {"every pair of printable characters", L"", EveryPair(), QSize(1400, 1300)},
      {"bytes outside ASCII, a tab and a control character", L"", L"\r\n$GPGGA,\u00e9\u00ff\u0001,x\tq" + Lines(0, 3), log},
      {"a character the font lacks", L"", L"\r\n$GPTXT,\u4e2d\u6587" + Lines(0, 2), log},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Log().SetWindowText(c.before.c_str());
    ExpectShownAsQtsEdit(c.next, c.size, c.down, c.right);
  }
  testsupport::Pump();
  EXPECT_TRUE(m_page.events.empty());  // the program's changes notify no one
}

// An update repaints the lines from the first that changed down to the
// lower of the old and the new last line, not those above nor the blank below.
TEST_F(LogViewTest, AChangedLogRepaintsOnlyTheLinesThatChanged) {
  View().setGeometry(0, 0, 190, 172);  // in sight, so Qt paints it
  View().raise();
  const int lineHeight = LineHeight(View().font());
  const auto Top = [&](int line) { return 4 + line * lineHeight; };  // line 0 is the empty one
  struct PaintedRegion : QObject {
    QRegion region;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
      return false;
    }
  } painted;
  const struct {
    const char* name;
    std::wstring before, next;
    int firstChanged, lastChanged;  // lines, counting the empty first one
  } cases[] = {
      {"grows", Lines(0, 4), Lines(0, 4) + Lines(4, 6), 5, 6},
      {"shrinks", Lines(0, 6), Lines(0, 2), 3, 6},
      {"emptied", Lines(0, 6), L"", 1, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Log().SetWindowText(c.before.c_str());
    QApplication::processEvents();
    painted.region = QRegion();
    View().viewport()->installEventFilter(&painted);
    Log().SetWindowText(c.next.c_str());
    QApplication::processEvents();
    View().viewport()->removeEventFilter(&painted);
    const QRect rect = painted.region.boundingRect();
    EXPECT_EQ(rect.top(), Top(c.firstChanged)) << "the lines above stay as they were";
    for (int line = c.firstChanged; line <= c.lastChanged; ++line)
      EXPECT_TRUE(painted.region.contains(QPoint(20, Top(line) + lineHeight / 2))) << "line " << line;
    EXPECT_LE(rect.bottom(), Top(c.lastChanged + 2)) << "the blank below stays as it was";
  }
}

TEST_F(LogViewTest, TheUserSelectsAndCopiesAndANewTextClearsTheSelection) {
  View().resize(190, 172);
  Log().SetWindowText(L"$GPGGA,1\r\n$GPRMC,2\r\n$GPGSV,3");
  QApplication::processEvents();
  const int lineHeight = LineHeight(View().font());
  const auto at = [&](int line, qreal x) { return QPoint(int(4 + x), 4 + line * lineHeight + lineHeight / 2); };
  const QFontMetricsF metrics(View().font());

  // From the middle of "GGA" on the first line to after "$GPRMC" on the second.
  Mouse(QEvent::MouseButtonPress, at(0, metrics.horizontalAdvance(QStringLiteral("$GPG")) + 1));
  Mouse(QEvent::MouseMove, at(1, metrics.horizontalAdvance(QStringLiteral("$GPRMC")) + 1));
  Mouse(QEvent::MouseButtonRelease, at(1, metrics.horizontalAdvance(QStringLiteral("$GPRMC")) + 1));
  EXPECT_EQ(View().SelectedText(), QStringLiteral("GA,1\n$GPRMC"));
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("GA,1\n$GPRMC"));

  // Shift extends from where the selection started.
  Mouse(QEvent::MouseButtonPress, at(2, 1000), Qt::ShiftModifier);
  EXPECT_EQ(View().SelectedText(), QStringLiteral("GA,1\n$GPRMC,2\n$GPGSV,3"));

  // A double click takes the field under the pointer.
  Mouse(QEvent::MouseButtonDblClick, at(2, metrics.horizontalAdvance(QStringLiteral("$GP")) + 1));
  EXPECT_EQ(View().SelectedText(), QStringLiteral("GPGSV"));

  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(View().SelectedText(), QStringLiteral("$GPGGA,1\n$GPRMC,2\n$GPGSV,3"));
  const QImage selected = View().grab().toImage();

  Log().SetWindowText(L"$GPGGA,1\r\n$GPRMC,2\r\n$GPGSV,3");
  EXPECT_EQ(View().SelectedText(), QString());
  EXPECT_FALSE(View().grab().toImage() == selected);
  ExpectShownAsQtsEdit(L"$GPGGA,1\r\n$GPRMC,2\r\n$GPGSV,3", QSize(190, 172));
}

// A screen reader gets the log's text, its lines, the selection, and where
// each character stands, as from Qt's own edit.
TEST_F(LogViewTest, AScreenReaderReadsTheTextLineByLineAndTheSelection) {
  View().resize(190, 172);
  Log().SetWindowText(L"$GPGGA,1\r\n$GPRMC,2\r\n$GPGSV,3");
  QApplication::processEvents();
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&View());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->role(), QAccessible::EditableText);
  EXPECT_TRUE(view->state().readOnly);
  EXPECT_TRUE(view->state().multiLine);
  const QString text = QStringLiteral("$GPGGA,1\n$GPRMC,2\n$GPGSV,3");
  EXPECT_EQ(view->text(QAccessible::Value), text);
  QAccessibleTextInterface* reader = view->textInterface();
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->characterCount(), text.size());
  EXPECT_EQ(reader->text(9, 15), QStringLiteral("$GPRMC"));

  const struct {
    int offset;
    QString line;
    int start, end;
  } lines[] = {
      {0, QStringLiteral("$GPGGA,1\n"), 0, 9},
      {8, QStringLiteral("$GPGGA,1\n"), 0, 9},
      {9, QStringLiteral("$GPRMC,2\n"), 9, 18},
      {20, QStringLiteral("$GPGSV,3"), 18, 26},
  };
  for (const auto& l : lines) {
    int start = -1, end = -1;
    EXPECT_EQ(reader->textAtOffset(l.offset, QAccessible::LineBoundary, &start, &end), l.line) << l.offset;
    EXPECT_EQ(start, l.start) << l.offset;
    EXPECT_EQ(end, l.end) << l.offset;
  }

  EXPECT_EQ(reader->selectionCount(), 0);
  Key(Qt::Key_A, Qt::ControlModifier);
  int start = -1, end = -1;
  reader->selection(0, &start, &end);
  EXPECT_EQ(std::pair(start, end), std::pair(0, int(text.size())));
  reader->setSelection(0, 11, 24);
  EXPECT_EQ(View().SelectedText(), QStringLiteral("PRMC,2\n$GPGSV"));

  // Each character's place on the screen leads back to it.
  for (int offset : {0, 3, 12, 22}) {
    const QRect place = reader->characterRect(offset);
    EXPECT_TRUE(View().viewport()->rect().contains(View().viewport()->mapFromGlobal(place.center()))) << offset;
    EXPECT_EQ(reader->offsetAtPoint(place.center()), offset);
  }
}

}  // namespace
