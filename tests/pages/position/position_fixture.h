// Shared by the Position page tests: a fresh trail index per test, the
// plot's pixels and the log files as the user would find them.
#pragma once
#include <QImage>

#include <fstream>
#include <sstream>
#include <string>

#include "pages/position/position_page.h"
#include "platform/system/files.h"
#include "resources/resource.h"
#include "tests/support/harness.h"

namespace positiontest {

class PositionTest : public testsupport::GpsViewTest {};

inline const QImage& PlotImage(CWnd& positionPage) {
  const QImage* image = static_cast<const CWnd*>(positionPage.GetDlgItem(position_view_dialog::IDC_PLOT))->GetSurface();
  EXPECT_NE(image, nullptr);
  return *image;
}

inline COLORREF PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

inline int CountPixels(const QImage& image, COLORREF colour, int top = 0, int bottom = -1) {
  if (bottom < 0) bottom = image.height();
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (PixelAt(image, x, y) == colour) ++count;
  return count;
}

// The bytes of a device file ("\Tolm_POSITION_LOG\..."), or "<missing>".
inline std::string ReadDeviceFile(const wchar_t* devicePath) {
  std::ifstream in(platform::HostPath(devicePath), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace positiontest
