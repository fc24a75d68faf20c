// Controls made from a template: what the user does is posted, what the
// program does is not; lists, captions, drawing surfaces and subclassing.
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include "platform/events/qt_delivery.h"
#include "platform/events/scheduled_input.h"
#include "platform/events/waits.h"
#include "platform/events/window_host.h"
#include "platform/serial/serial_device.h"
#include "platform/windows/gdi.h"
#include "platform/windows/window_impl.h"
#include "tests/platform/windows/test_page.h"
#include "tests/support/platform_harness.h"

namespace {

using namespace platformtest;
using Events = std::vector<std::string>;
using testsupport::At;
using testsupport::Click;
using testsupport::Pump;

class ControlsTest : public platformtest::RecordingPageTest {
 protected:
  CComboBox& Ports() { return *static_cast<CComboBox*>(m_page.GetDlgItem(IDC_PORTS)); }
};

TEST_F(ControlsTest, OnlyTheUsersChangesAreNotified) {
  m_page.SetDlgItemText(IDC_NAME, L"by the program");
  Ports().SetCurSel(4);
  m_page.GetDlgItem(IDC_LOG)->SetWindowText(L"$GPGGA\r\n$GPRMC");
  Pump();
  EXPECT_EQ(m_page.events, Events{});

  testsupport::TypeText(m_page, IDC_NAME, L"by the user");
  testsupport::SelectItem(m_page, IDC_PORTS, 2);
  testsupport::LeaveEdit(m_page, IDC_NAME);
  testsupport::TypeText(m_page, IDC_LOG, L"read-only");
  Pump();
  EXPECT_EQ(m_page.events, (Events{"change 101", "select 102", "leave 101"}));
  EXPECT_EQ(testsupport::Text(m_page, IDC_NAME), L"by the user");
  EXPECT_EQ(testsupport::Selection(m_page, IDC_PORTS), 2);
  EXPECT_EQ(testsupport::Text(m_page, IDC_LOG), L"$GPGGA\r\n$GPRMC");
}

// Inside a handler Qt gets a control's text at its next delivery or when the
// handler returns, the latest text only; a hidden control's when it is shown.
// The program reads its new text at once.
TEST_F(ControlsTest, AHandlersTextsReachQtLaterAndOnlyTheLatest) {
  auto* name = qobject_cast<QLineEdit*>(m_page.GetDlgItem(IDC_NAME)->GetWidget());
  auto* hidden = qobject_cast<QPushButton*>(m_page.GetDlgItem(IDC_HIDDEN)->GetWidget());
  m_page.SetDlgItemText(IDC_NAME, L"before");
  {
    const platform::HandlerScope handler;
    m_page.SetDlgItemText(IDC_NAME, L"first");
    m_page.SetDlgItemText(IDC_NAME, L"latest");
    m_page.SetDlgItemText(IDC_HIDDEN, L"later");
    EXPECT_EQ(name->text(), QStringLiteral("before"));
    EXPECT_EQ(testsupport::Text(m_page, IDC_NAME), L"latest");
    platform::DeliverHeldInput();
    EXPECT_EQ(name->text(), QStringLiteral("latest"));
    EXPECT_NE(hidden->text(), QStringLiteral("later"));
    m_page.GetDlgItem(IDC_HIDDEN)->ShowWindow(SW_SHOW);
    platform::DeliverHeldInput();
    EXPECT_EQ(hidden->text(), QStringLiteral("later"));
    m_page.SetDlgItemText(IDC_NAME, L"at the end");
  }
  EXPECT_EQ(name->text(), QStringLiteral("at the end"));
  Pump();
  EXPECT_EQ(m_page.events, Events{});
}

// Scheduled input and checks run outside handlers: what handlers changed on
// shown controls reaches Qt before they run; a hidden control's still waits
// until it is shown.
TEST_F(ControlsTest, OutsideHandlersTheShownTextsReachQtFirstAndAHiddenOneWaits) {
  auto* name = qobject_cast<QLineEdit*>(m_page.GetDlgItem(IDC_NAME)->GetWidget());
  auto* hidden = qobject_cast<QPushButton*>(m_page.GetDlgItem(IDC_HIDDEN)->GetWidget());
  QString nameSeen, hiddenSeen;
  const platform::HandlerScope handler;
  m_page.SetDlgItemText(IDC_NAME, L"shown");
  m_page.SetDlgItemText(IDC_HIDDEN, L"waits");
  platform::ScheduleCheck(platform::Clock::Now(), [&] {
    nameSeen = name->text();
    hiddenSeen = hidden->text();
  });
  platform::CurrentWindowHost().RunOutsideHandlers(platform::RunDueInput);  // as the pump runs them
  EXPECT_EQ(nameSeen, QStringLiteral("shown"));
  EXPECT_NE(hiddenSeen, QStringLiteral("waits"));
  m_page.GetDlgItem(IDC_HIDDEN)->ShowWindow(SW_SHOW);
  platform::DeliverHeldInput();
  EXPECT_EQ(hidden->text(), QStringLiteral("waits"));
}

TEST_F(ControlsTest, ADisabledOrHiddenButtonIgnoresTheUser) {
  m_page.GetDlgItem(IDC_GO)->EnableWindow(FALSE);
  Click(m_page, IDC_GO);
  Click(m_page, IDC_HIDDEN);
  Pump();
  EXPECT_EQ(m_page.events, Events{});

  m_page.GetDlgItem(IDC_GO)->EnableWindow(TRUE);
  m_page.GetDlgItem(IDC_HIDDEN)->ShowWindow(SW_SHOW);
  Click(m_page, IDC_GO);
  Click(m_page, IDC_HIDDEN);
  Pump();
  EXPECT_EQ(m_page.events, (Events{"click 100", "click 114"}));
}

// A mouse click that waits in Qt's own queue, as one made while the program
// does not pump.
void HoldClick(QWidget* button) {
  const QPointF inside(button->width() / 2.0, button->height() / 2.0);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QCoreApplication::postEvent(button, new QMouseEvent(type, inside, button->mapToGlobal(inside), Qt::LeftButton,
                                                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                        Qt::NoModifier));
  }
}

TEST_F(ControlsTest, InputMadeWhileAControlWasDisabledNeverReachesIt) {
  CWnd* go = m_page.GetDlgItem(IDC_GO);
  // The handler blocks for a second with its button disabled, as a send does.
  m_page.onClick = [&](int) {
    go->EnableWindow(FALSE);
    HoldClick(go->GetWidget());  // held by Qt until the handler is done
    Sleep(1000);
    go->EnableWindow(TRUE);
  };
  Click(m_page, IDC_GO);
  Click(m_page, IDC_GO);  // queued behind the first, before the button went grey
  At(500, [this] { Click(m_page, IDC_GO); });  // runs only after the handler
  Pump();
  QCoreApplication::processEvents();
  Pump();
  EXPECT_EQ(m_page.events, Events{"click 100"});
  EXPECT_EQ(platform::Clock::Now(), 1000);

  // Once enabled again, the button takes clicks as before.
  m_page.onClick = nullptr;
  HoldClick(go->GetWidget());
  QCoreApplication::processEvents();
  Click(m_page, IDC_GO);
  Pump();
  EXPECT_EQ(m_page.events, (Events{"click 100", "click 100", "click 100"}));
}

// A running stream's read of bytes that come one by one, every 2 ms (the
// simulated receiver, a replay), on the real clock: a click Qt holds ends it,
// as it ends a device's read, and the pump then has the click.
TEST_F(ControlsTest, AClickHeldByQtEndsAReadOfBytesThatComeOneByOne) {
  platform::Clock::UseVirtual(false);
  const platform::InputEndsReads inputEndsReads(true);
  HoldClick(m_page.GetDlgItem(IDC_GO)->GetWidget());
  const platform::Millis start = platform::Clock::Now();
  const COMMTIMEOUTS timeouts{20, 15, 1000, 15, 1000};
  BYTE buffer[50];
  struct OneByOne final : platform::TimedBytes {
    explicit OneByOne(platform::Millis from) : start(from) {}
    platform::Millis start;
    int taken = 0;
    platform::Millis NextByteTime() override { return start + 2 * (taken + 1); }
    int TakeArrived(BYTE* out, int max, platform::Millis by) override {
      int count = 0;
      for (; count < max && NextByteTime() <= by; ++count) out[count] = BYTE('a' + taken++ % 26);
      return count;
    }
    platform::Millis ArrivalOf(int, platform::Millis) override { return -1; }
  } source(start);
  const int got = platform::TimedRead(buffer, sizeof buffer, timeouts, source);
  EXPECT_LT(got, int(sizeof buffer)) << "the read ended at the click";
  Pump();
  EXPECT_EQ(m_page.events, Events{"click 100"});
  platform::Clock::UseVirtual(true);
}

TEST_F(ControlsTest, ASortedListKeepsItsOrderAndStartsWithoutSelection) {
  EXPECT_EQ(Ports().GetCurSel(), CB_ERR);
  ASSERT_EQ(Ports().GetCount(), 9);
  for (int i = 0; i < 9; ++i) {
    CString item;
    Ports().GetLBText(i, item);
    EXPECT_EQ(item, CString::Formatted(L"COM%d", i + 1));
  }
  EXPECT_EQ(Ports().SetCurSel(8), 8);
  EXPECT_EQ(Ports().SetCurSel(9), CB_ERR);
  EXPECT_EQ(Ports().GetCurSel(), CB_ERR) << "an index past the end clears the selection";
}

TEST_F(ControlsTest, CaptionsShowAsTheSystemShowsThem) {
  auto* button = qobject_cast<QPushButton*>(m_page.GetDlgItem(IDC_TITLE)->GetWidget());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "Set NMEA\nUpdate Rate");
  auto* box = m_page.GetWidget()->findChild<QGroupBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->title(), "DOP && Speed") << "Qt shows a doubled ampersand as one";
}

TEST_F(ControlsTest, SurfacesHaveTheirClientSizeAndQtShowsTheirPixels) {
  CWnd* bar = m_page.GetDlgItem(IDC_BAR);
  RECT client;
  bar->GetClientRect(&client);
  EXPECT_EQ(client.right, bar->GetWidget()->width() - 2) << "the border lies outside the client area";
  EXPECT_EQ(client.bottom, bar->GetWidget()->height() - 2);
  ASSERT_NE(bar->GetSurface(), nullptr);
  EXPECT_EQ(bar->GetSurface()->size(), QSize(client.right, client.bottom));

  bar->GetSurface()->setPixel(0, 0, qRgb(0, 0, 255));
  bar->PresentSurface();
  const QImage shown = bar->GetWidget()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::black)) << "border";
  EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::blue));

  // The plot's 135 x 97 units come to about 240 x 160 pixels.
  EXPECT_EQ(platform::DialogUnitsToPixelsX(135), 240);
  EXPECT_NEAR(platform::DialogUnitsToPixelsY(97), 160, 2);
}

class PaintCounter : public CWnd {
 public:
  int paints = 0;

 protected:
  void OnPaint() override {
    CPaintDC dc(this);
    ++paints;
  }
};

TEST_F(ControlsTest, AMemberThatTakesOverAControlGetsItsMessagesUntilItGoes) {
  CWnd* own = m_page.GetDlgItem(IDC_PLOT);
  {
    PaintCounter plot;
    CDataExchange dx(&m_page, FALSE);
    DDX_Control(&dx, IDC_PLOT, plot);
    EXPECT_EQ(m_page.GetDlgItem(IDC_PLOT), &plot);
    plot.Invalidate();
    Pump();
    EXPECT_EQ(plot.paints, 1);
    DDX_Control(&dx, IDC_PLOT, plot);  // a second exchange keeps the binding
    EXPECT_EQ(m_page.GetDlgItem(IDC_PLOT), &plot);
  }
  EXPECT_EQ(m_page.GetDlgItem(IDC_PLOT), own);
  own->Invalidate();
  Pump();  // reaches the control's own object, not the gone member
}

// Qt may scale the window (a zoom, a screen it scales by 2): a surface still
// covers every pixel of its widget, its frame whole and its pixels at the
// scale, so nothing of a page shown before stays in the window.
class SurfaceScaleTest : public testsupport::PlatformTest {};

TEST_F(SurfaceScaleTest, ASurfaceCoversItsPixelsAtEveryScaleAfterOtherPages) {
  RecordingPage withBar, other(kPageB), third(kPageC);
  testsupport::SheetHarness sheet({&other, &third, &withBar});
  sheet.Show(2);  // pages are made when first shown
  CWnd* bar = withBar.GetDlgItem(IDC_BAR);
  bar->GetSurface()->fill(qRgb(0, 255, 0));
  bar->GetSurface()->setPixel(0, 0, qRgb(0, 0, 255));
  bar->PresentSurface();
  QWidget* window = withBar.GetWidget()->window();
  const auto render = [&](QPixmap& into, int page) {
    sheet.Show(page);
    window->render(&into, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  };
  for (const qreal scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    const auto blank = [&](QColor colour) {
      QPixmap pixmap(window->size() * scale);
      pixmap.setDevicePixelRatio(scale);
      pixmap.fill(colour);
      return pixmap;
    };
    QPixmap afterOthers = blank(Qt::magenta);
    for (int page : {0, 1, 2}) render(afterOthers, page);
    QPixmap alone = blank(Qt::white);
    render(alone, 2);
    EXPECT_TRUE(afterOthers.toImage() == alone.toImage()) << "what the pages before left shows through";

    const QRect frame(bar->GetWidget()->mapTo(window, QPoint()) * scale, bar->GetWidget()->size() * scale);
    const QImage shown = alone.toImage().copy(frame);
    const int border = int(scale);
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const bool inFrame = x < border || y < border || x >= shown.width() - border || y >= shown.height() - border;
        const QRgb expected = inFrame ? qRgb(0, 0, 0)
                                      : bar->GetSurface()->pixel(int((x - border) / scale), int((y - border) / scale));
        ASSERT_EQ(shown.pixel(x, y) | 0xFF000000u, expected | 0xFF000000u) << x << "," << y;
      }
    }
  }
}

}  // namespace
