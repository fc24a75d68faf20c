// The headless tour: every page at work, a picture of each.
#include "app/tour_mode.h"

#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/gps_view_app.h"
#include "pages/sky/sky_plot.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

bool HasPixel(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u)) return true;
    }
  }
  return false;
}

class TourTest : public testsupport::GpsViewTest {};

TEST_F(TourTest, ShowsEveryPageAtWorkAndSavesItsPicture) {
  const fs::path folder = fs::path(TempDir()) / "docs";
  platform::SetMessageBoxResponder([](const platform::MessageBoxCall& call) {
    ADD_FAILURE() << "message box during the tour: " << call.text.ToUtf8();
    return IDOK;
  });
  const auto run = app::ScheduleTour(folder.string());
  EXPECT_EQ(theApp.InitInstance(), FALSE);

  EXPECT_TRUE(run->errors.empty()) << run->errors.front();
  const char* const names[] = {"tour-01-gps-status.png", "tour-02-position.png", "tour-03-position-view.png",
                               "tour-04-protocol.png",   "tour-05-message.png",  "tour-06-sbas.png",
                               "tour-07-lowpower.png",   "tour-08-about.png",    "tour-09-sky.png"};
  ASSERT_EQ(run->written.size(), std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(fs::path(run->written[i]).filename(), names[i]);

  // Live channels: bars of used (green) and unused (blue) satellites.
  const QImage status((folder / names[0]).string().c_str());
  EXPECT_TRUE(HasPixel(status, qRgb(0, 255, 0)));
  EXPECT_TRUE(HasPixel(status, qRgb(0, 0, 255)));
  // The plot centred on the walker, with the running series' yellow points.
  const QImage plot((folder / names[2]).string().c_str());
  EXPECT_TRUE(HasPixel(plot, qRgb(255, 255, 51)));
  // The sky after ten minutes: the GPS satellites in their colour, and where they were in its dimmer shade.
  const QImage sky((folder / names[8]).string().c_str());
  const COLORREF gps = CSkyPlot::Colour(gnss::System::kGps);
  EXPECT_TRUE(HasPixel(sky, qRgb(GetRValue(gps), GetGValue(gps), GetBValue(gps))));
  EXPECT_TRUE(HasPixel(sky, qRgb(GetRValue(gps) / 2, GetGValue(gps) / 2, GetBValue(gps) / 2)));
  // The series went to a log file below the device root.
  std::size_t loggedLines = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(TempDir()) / "Tolm_POSITION_LOG")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream log(entry.path());
    for (std::string line; std::getline(log, line);) ++loggedLines;
  }
  EXPECT_GE(loggedLines, 10u);
}

}  // namespace
