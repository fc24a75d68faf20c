#include "pages/position/plot_wnd.h"

#include <memory>
#include <set>
#include <vector>

#include "pages/position/position_page.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "tests/pages/position/position_fixture.h"

using positiontest::CountPixels;
using positiontest::PixelAt;
using positiontest::PlotImage;
using testsupport::Click;
using testsupport::Pump;
using testsupport::RunFor;

namespace {

constexpr COLORREF kBackground = RGB(10, 10, 10);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kPoint0 = RGB(204, 51, 51);

// The plot as it appears on the Position View page; the trail timer places
// the current position (g_latitude, g_longitude) once a second.
class PlotTest : public positiontest::PositionTest {
 protected:
  // The scale is stored before the page is created, so that the first paint already uses it.
  void ShowPage(int plotScale) {
    g_plotScale = plotScale;
    sheet = std::make_unique<testsupport::SheetHarness>(std::vector<CPropertyPage*>{&page});
    Pump();
    cx = Image().width() / 2;
    cy = Image().height() / 2;
  }
  const QImage& Image() { return PlotImage(page); }
  void TearDown() override {
    // Takes the sheet down before the base class cleans up and while the page it points to still
    // exists.
    sheet.reset();
    PositionTest::TearDown();
  }

  CPositionPage page;
  std::unique_ptr<testsupport::SheetHarness> sheet;
  int cx = 0, cy = 0;
};

TEST_F(PlotTest, FirstPaintDrawsFrameHeaderCrossHairAndLabels) {
  ShowPage(kStartPlotScale);
  const QImage& image = Image();
  EXPECT_GT(CountPixels(image, kRed, 0, 12), 0) << "header text";
  for (int labelTop : {2 * cy - 80, 2 * cy - 60, 2 * cy - 40, 2 * cy - 20})
    EXPECT_GT(CountPixels(image, kRed, labelTop, labelTop + 14), 0) << "label at " << labelTop;
  EXPECT_EQ(PixelAt(image, cx + 40, cy - 40), kBackground);
  EXPECT_EQ(PixelAt(image, image.width() - 1, cy), RGB(0, 0, 0)) << "frame outline";

  // Cross-hair only: 10 pixels each way (line ends excluded), one shared.
  EXPECT_EQ(CountPixels(image, kGreen), 19);
  EXPECT_EQ(PixelAt(image, cx - 5, cy), kGreen);
  EXPECT_EQ(PixelAt(image, cx, cy + 4), kGreen);
}

TEST_F(PlotTest, ScaleSquaresFollowTheZoom) {
  struct {
    int scale;
    std::set<int> halfSides;
  } steps[] = {{1, {20, 40, 60, 80}}, {2, {40, 80}}, {4, {80}}, {8, {}}};
  ShowPage(1);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.scale);
    ASSERT_EQ(g_plotScale, step.scale);
    for (int r : {20, 40, 60, 80}) {
      // The right side of a square of half-side r.
      const COLORREF expected = step.halfSides.count(r) ? kGreen : kBackground;
      EXPECT_EQ(PixelAt(Image(), cx + r - 1, cy + r / 2), expected) << "half-side " << r;
    }
    Click(page, position_view_dialog::IDC_ZOOM_IN);
    Pump();  // the click, then the repaint
  }
}

TEST_F(PlotTest, FixedAndPosCentreTheTrailOnTheCurrentPosition) {
  g_latitude = -27.25;
  g_longitude = 153.5;
  ShowPage(kStartPlotScale);
  RunFor(1000);
  EXPECT_EQ(CountPixels(Image(), kPoint0), 0) << "far from the reference 0, 0";

  Click(page, position_view_dialog::IDC_FIXED);
  Click(page, position_view_dialog::IDC_POS);
  Pump();
  g_trailIndex = 0;
  RunFor(1000);
  EXPECT_EQ(PixelAt(Image(), cx, cy), kWhite) << "centre pixel on the crossing";
  EXPECT_EQ(PixelAt(Image(), cx + 3, cy), kPoint0);
}

TEST_F(PlotTest, PointsWithinTenPixelsOfAnEdgeAreNotDrawn) {
  ShowPage(1);  // one pixel per unit around the reference 0, 0
  // Colours of trail points 0 to 3, in the order the loop below places them.
  const COLORREF colours[] = {RGB(204, 51, 51), RGB(255, 102, 0), RGB(204, 204, 0), RGB(153, 204, 0)};
  struct {
    double lon, lat;
    bool drawn;
    int x, y;
  } cases[] = {
      {double(cx - 10), 0, true, 2 * cx - 10, cy},   // exactly 10 pixels from the right edge
      {double(cx - 9), 0, false, 0, 0},               // 9 pixels
      {0, double(cy - 10), true, cx, 10},             // exactly 10 pixels from the top
      {0, double(cy - 9), false, 0, 0},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    g_longitude = cases[i].lon;
    g_latitude = cases[i].lat;
    RunFor(1000);  // trail point i
    if (cases[i].drawn) {
      EXPECT_EQ(PixelAt(Image(), cases[i].x, cases[i].y), kWhite);
      EXPECT_GT(CountPixels(Image(), colours[i]), 0);
    } else {
      // Points drawn earlier stay on the plot, so the test looks for this point's own colour.
      EXPECT_EQ(CountPixels(Image(), colours[i]), 0);
    }
  }
  EXPECT_GT(CountPixels(Image(), kRed, 0, 12), 0) << "the header is drawn regardless";
}

TEST_F(PlotTest, ZoomStopsAtItsLimitsButStillPublishesTheScale) {
  ShowPage(kStartPlotScale);
  for (int i = 0; i < 7; ++i) Click(page, position_view_dialog::IDC_ZOOM_IN);
  Pump();
  EXPECT_EQ(g_plotScale, 1 << 24);

  for (int i = 0; i < 25; ++i) Click(page, position_view_dialog::IDC_ZOOM_OUT);
  Pump();
  EXPECT_EQ(g_plotScale, 0) << "scale 0.5";
  Click(page, position_view_dialog::IDC_ZOOM_OUT);
  Pump();
  EXPECT_EQ(g_plotScale, 0);
  Click(page, position_view_dialog::IDC_ZOOM_IN);
  Pump();
  EXPECT_EQ(g_plotScale, 1) << "0.5 doubled, not 0";
}

}  // namespace
