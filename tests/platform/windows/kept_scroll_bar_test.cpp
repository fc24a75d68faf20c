// The kept scroll bar shows the pixels Qt's own bar draws, through every
// change of range, position, size and state, after nothing changed, and
// when a look it kept comes back.
#include "platform/windows/kept_scroll_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QProxyStyle>
#include <QScreen>
#include <QWidget>
#include <functional>

#include "tests/support/platform_harness.h"

namespace {

class KeptScrollBarTest : public testsupport::PlatformTest {};

TEST_F(KeptScrollBarTest, ShowsWhatQtsOwnBarShows) {
  QWidget window;
  window.resize(480, 420);
  QScrollBar plain(Qt::Vertical, &window);
  platform::KeptScrollBar kept(Qt::Vertical, &window);
  // Apart, however they are turned, so the window shows both, and away
  // from the pointer.
  plain.setGeometry(10, 220, 14, 160);
  kept.setGeometry(240, 220, 14, 160);
  window.show();
  QApplication::processEvents();

  const struct {
    const char* name;
    std::function<void(QScrollBar&)> change;
  } steps[] = {
      {"first look", [](QScrollBar& b) { b.setRange(0, 40); }},
      {"nothing changed", [](QScrollBar&) {}},
      {"longer document", [](QScrollBar& b) { b.setRange(0, 400); }},
      {"scrolled", [](QScrollBar& b) { b.setValue(200); }},
      {"at the end", [](QScrollBar& b) { b.setValue(400); }},
      {"page step", [](QScrollBar& b) { b.setPageStep(50); }},
      {"taller", [](QScrollBar& b) { b.resize(14, 180); }},
      {"disabled", [](QScrollBar& b) { b.setEnabled(false); }},
      {"enabled again", [](QScrollBar& b) { b.setEnabled(true); }},
      {"turned", [](QScrollBar& b) {
         b.setOrientation(Qt::Horizontal);
         b.resize(200, 14);
       }},
      {"nothing to scroll", [](QScrollBar& b) { b.setRange(0, 0); }},
      {"a look seen before", [](QScrollBar& b) { b.setRange(0, 400); }},
      {"a line longer, the slider as it was", [](QScrollBar& b) { b.setRange(0, 401); }},
      {"off the end by a line", [](QScrollBar& b) { b.setValue(399); }},
      {"back at the end", [](QScrollBar& b) { b.setValue(401); }},
      {"back at the start", [](QScrollBar& b) { b.setValue(0); }},
      {"a line longer at the start", [](QScrollBar& b) { b.setRange(0, 402); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(plain);
    step.change(kept);
    // A grab may or may not carry an alpha channel: pixels are compared.
    const auto shown = [](QScrollBar& bar) { return bar.grab().toImage().convertToFormat(QImage::Format_ARGB32); };
    const QImage expected = shown(plain);
    EXPECT_TRUE(shown(kept) == expected);
    EXPECT_TRUE(shown(kept) == expected) << "drawn again from the kept picture";
    // What Qt painted into the window.
    QApplication::processEvents();
    const auto inWindow = [&](QScrollBar& bar) {
      return window.screen()->grabWindow(window.winId(), bar.x(), bar.y(), bar.width(), bar.height())
          .toImage().convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_TRUE(inWindow(kept) == inWindow(plain)) << "in the window";
  }
}

// Counts the bars the style draws.
struct CountingStyle : QProxyStyle {
  int bars = 0;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    if (control == CC_ScrollBar) ++const_cast<CountingStyle*>(this)->bars;
    QProxyStyle::drawComplexControl(control, option, painter, widget);
  }
};

// A log that grows by a line moves its slider by less than a pixel: the bar
// is neither drawn nor painted again.
TEST_F(KeptScrollBarTest, AChangeThatMovesNoPixelCostsNoDrawing) {
  CountingStyle* style = new CountingStyle;
  struct CountedPaints : platform::KeptScrollBar {
    using KeptScrollBar::KeptScrollBar;
    int paints = 0;
    void paintEvent(QPaintEvent* event) override {
      ++paints;
      KeptScrollBar::paintEvent(event);
    }
  } kept(Qt::Vertical);
  kept.setStyle(style);
  kept.setGeometry(400, 400, 14, 160);  // away from the pointer
  kept.setRange(0, 400);
  kept.setPageStep(10);
  kept.setValue(200);
  kept.show();
  QApplication::processEvents();
  const int drawn = style->bars, painted = kept.paints;

  const auto slider = [&] {
    QStyleOptionSlider option;
    option.initFrom(&kept);
    option.orientation = kept.orientation();
    option.minimum = kept.minimum();
    option.maximum = kept.maximum();
    option.pageStep = kept.pageStep();
    option.sliderPosition = option.sliderValue = kept.value();
    return kept.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &kept);
  };
  const QRect before = slider();
  kept.setRange(0, 401);
  ASSERT_EQ(slider(), before);
  QApplication::processEvents();
  EXPECT_EQ(style->bars, drawn);
  EXPECT_EQ(kept.paints, painted);

  kept.setRange(0, 20);  // the slider grows
  QApplication::processEvents();
  EXPECT_EQ(style->bars, drawn + 1);
  EXPECT_GT(kept.paints, painted);
  kept.setStyle(nullptr);
  delete style;
}

}  // namespace
