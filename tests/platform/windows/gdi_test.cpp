// Drawing as GDI does it, read back pixel by pixel.
#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/windows/gdi.h"
#include "tests/support/platform_harness.h"

namespace {

constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class GdiTest : public testsupport::PlatformTest {
 protected:
  QImage Surface(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    return image;
  }
  // The surface as rows of letters: '.' grey, 'K' black, 'W' white, 'R', 'G', 'B', '?' other.
  static std::vector<std::string> Picture(const CDC& dc) {
    std::vector<std::string> rows;
    for (int y = 0; y < dc.Surface()->height(); ++y) {
      std::string row;
      for (int x = 0; x < dc.Surface()->width(); ++x) {
        switch (dc.GetPixel(x, y)) {
          case kGrey: row += '.'; break;
          case kBlack: row += 'K'; break;
          case kWhite: row += 'W'; break;
          case kRed: row += 'R'; break;
          case kGreen: row += 'G'; break;
          case kBlue: row += 'B'; break;
          default: row += '?';
        }
      }
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(GdiTest, FreshContextRectangleLeavesOutRightAndBottomEdge) {
  QImage image = Surface(10, 7);
  CDC dc(&image);
  dc.Rectangle(1, 1, 7, 6);
  const std::vector<std::string> expected = {
      "..........",
      ".KKKKKK...",
      ".KWWWWK...",
      ".KWWWWK...",
      ".KWWWWK...",
      ".KKKKKK...",
      "..........",
  };
  EXPECT_EQ(Picture(dc), expected);
}

TEST_F(GdiTest, FillRectCoversLeftTopInclusiveRightBottomExclusiveAndClips) {
  QImage image = Surface(8, 5);
  CDC dc(&image);
  CBrush blue(kBlue);
  const RECT rect{2, 1, 5, 3};
  dc.FillRect(&rect, &blue);
  const RECT beyond{6, 3, 100, 100};
  dc.FillRect(&beyond, &blue);
  const RECT empty{4, 4, 4, 9};
  dc.FillRect(&empty, &blue);
  const std::vector<std::string> expected = {
      "........",
      "..BBB...",
      "..BBB...",
      "......BB",
      "......BB",
  };
  EXPECT_EQ(Picture(dc), expected);
}

TEST_F(GdiTest, SelectedPenAndHollowBrushDrawAnOutlineOnly) {
  QImage image = Surface(6, 5);
  CDC dc(&image);
  CPen green(PS_SOLID, 1, kGreen);
  CPen* oldPen = dc.SelectObject(&green);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(0, 0, 5, 4);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  dc.Rectangle(3, 3, 6, 5);  // the fresh pen and brush are back
  const std::vector<std::string> expected = {
      "GGGGG.",
      "G...G.",
      "G...G.",
      "GGGKKK",
      "...KKK",
  };
  EXPECT_EQ(Picture(dc), expected);
}

TEST_F(GdiTest, LineToStopsBeforeItsEndPoint) {
  struct Case {
    int x0, y0, x1, y1;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {1, 1, 5, 1, {"......", ".KKKK.", "......", "......"}},
      {4, 3, 4, 0, {"......", "....K.", "....K.", "....K."}},
      {0, 0, 3, 3, {"K.....", ".K....", "..K...", "......"}},
      {0, 0, 5, 2, {"KK....", "..KK..", "....K.", "......"}},
      {3, 2, 3, 2, {"......", "......", "......", "......"}},
  };
  for (const Case& c : cases) {
    QImage image = Surface(6, 4);
    CDC dc(&image);
    dc.MoveTo(c.x0, c.y0);
    dc.LineTo(c.x1, c.y1);
    EXPECT_EQ(Picture(dc), c.expected) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
  }
  // The current position moves to the end point; off-surface parts are clipped.
  QImage image = Surface(6, 4);
  CDC dc(&image);
  dc.MoveTo(-10, 1);
  dc.LineTo(2, 1);
  dc.LineTo(2, 40);
  const std::vector<std::string> expected = {"......", "KKK...", "..K...", "..K..."};
  EXPECT_EQ(Picture(dc), expected);
}

TEST_F(GdiTest, EllipseStaysInsideItsBox) {
  QImage image = Surface(24, 20);
  CDC dc(&image);
  CBrush yellowish(RGB(255, 255, 51));
  CPen white(PS_SOLID, 1, kWhite);
  dc.SelectObject(&yellowish);
  dc.SelectObject(&white);
  dc.Ellipse(3, 4, 18, 19);  // 15 x 15, as a plot point
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 24; ++x) {
      if (dc.GetPixel(x, y) == kGrey) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  EXPECT_EQ(minX, 3);
  EXPECT_EQ(maxX, 17);
  EXPECT_EQ(minY, 4);
  EXPECT_EQ(maxY, 18);
  EXPECT_EQ(dc.GetPixel(10, 11), RGB(255, 255, 51)) << "filled with the brush";
  EXPECT_EQ(dc.GetPixel(3, 11), kWhite) << "outlined with the pen";
  EXPECT_EQ(dc.GetPixel(3, 4), kGrey) << "corners of the box stay clear";
}

TEST_F(GdiTest, TextAppearsInTheTextColourWithTransparentOrOpaqueBackground) {
  QImage image = Surface(120, 40);
  CDC dc(&image);
  dc.SetTextColor(kRed);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(10, 5, L"X:0 Y:0");
  int red = 0, white = 0, outside = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 120; ++x) {
      const COLORREF c = dc.GetPixel(x, y);
      if (c == kRed) ++red;
      if (c == kWhite) ++white;
      if (c != kGrey && (x < 10 || y < 5)) ++outside;
    }
  }
  EXPECT_GT(red, 10);
  EXPECT_EQ(white, 0) << "transparent background";
  EXPECT_EQ(outside, 0) << "the text's top-left corner is at (10, 5)";

  dc.SetBkMode(OPAQUE);
  dc.TextOut(10, 20, L"S");
  EXPECT_EQ(dc.GetPixel(10, 20), kWhite) << "opaque text stands on white";
}

// A selected font's text takes the room its extent says, and a smaller font less of it.
TEST_F(GdiTest, SelectedFontSetsTheTextsSizeAndExtent) {
  QImage image = Surface(120, 40);
  CDC dc(&image);
  dc.SetTextColor(kRed);
  dc.SetBkMode(TRANSPARENT);
  const CSize normal = dc.GetTextExtent(L"G03");
  LOGFONTW small{};
  small.lfHeight = -8;
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&small));
  EXPECT_EQ(dc.SelectObject(&font), nullptr) << "the default font before";
  const CSize extent = dc.GetTextExtent(L"G03");
  EXPECT_LT(extent.cx, normal.cx);
  EXPECT_LT(extent.cy, normal.cy);
  dc.TextOut(10, 5, L"G03");
  int right = 0, bottom = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 120; ++x) {
      if (dc.GetPixel(x, y) != kRed) continue;
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_GT(right, 10 + extent.cx / 2);
  EXPECT_LT(right, 10 + extent.cx);
  EXPECT_LT(bottom, 5 + extent.cy);
  EXPECT_EQ(dc.SelectObject(static_cast<CFont*>(nullptr)), &font);
}

TEST_F(GdiTest, PixelsAndADeadSurface) {
  QImage image = Surface(3, 3);
  CDC dc(&image);
  EXPECT_EQ(dc.SetPixel(1, 2, kGreen), kGreen);
  EXPECT_EQ(dc.GetPixel(1, 2), kGreen);
  EXPECT_EQ(dc.SetPixel(3, 0, kGreen), 0xFFFFFFFFu);
  EXPECT_EQ(dc.GetPixel(-1, 0), 0xFFFFFFFFu);

  CDC nowhere;
  nowhere.Rectangle(0, 0, 10, 10);
  nowhere.Ellipse(0, 0, 10, 10);
  nowhere.LineTo(5, 5);
  nowhere.TextOut(0, 0, L"text");
  EXPECT_EQ(nowhere.GetPixel(0, 0), 0xFFFFFFFFu);
}

}  // namespace
