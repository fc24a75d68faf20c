// The Sky page over the real store: where its plot puts each satellite (real
// pixels, at zoom 1 and 2), the tracks, the list, counts and estimates, and
// that it refreshes once a second while it is shown and not while it is not.
#include "pages/sky/sky_page.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <memory>
#include <numbers>

#include "link/checksums.h"
#include "pages/settings/about_page.h"
#include "reception/nmea_decoder.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "tests/support/harness.h"

using namespace testsupport;
using gnss::System;

namespace {

// A GSV sentence as the dispatch hands it to the sky.
void TakeGsv(const wchar_t* body) {
  const CString line = WithChecksum(body);
  g_sky.TakeGsv(gnss::TalkerOf(line.str()), nmea::DecodeGsv(line.str()));
}

// G03 at the zenith, G10 on the eastern horizon, G13 north-east, G24
// south-west (not tracked), R18 north-west, E05 south-east (not used), J02 without
// a place; the epoch's GSAs use the GPS ones and R18.
void FeedSky() {
  for (const wchar_t* body : {L"$GPGSV,1,1,04,03,90,000,45,10,00,090,20,13,45,045,30,24,30,225,",
                              L"$GLGSV,1,1,01,82,50,300,40", L"$GAGSV,1,1,01,05,20,135,38,7", L"$GQGSV,1,1,01,02,,,33"}) {
    TakeGsv(body);
  }
  for (const wchar_t* body : {L"$GNGSA,A,3,03,10,13,,,,,,,,,,1.0,0.8,0.6,1", L"$GNGSA,A,3,82,,,,,,,,,,,,1.0,0.8,0.6,2"}) {
    const CString line = WithChecksum(body);
    g_sky.TakeGsa(gnss::TalkerOf(line.str()), nmea::DecodeGsa(line.str()));
  }
  g_sky.EndGsaRun();
}

struct Pixel {
  int x, y;
};

class SkyPageTest : public GpsViewTest {
 protected:
  void ShowPage() {
    m_sheet = std::make_unique<SheetHarness>(std::vector<CPropertyPage*>{&m_other, &m_page});
    m_sheet->Show(1);
  }
  void TearDown() override {
    m_sheet.reset();
    GpsViewTest::TearDown();
  }

  CWnd& Plot() { return *m_page.GetDlgItem(sky_dialog::IDC_PLOT); }
  const QImage& Surface() { return *Plot().GetSurface(); }
  CListCtrl& List() { return *static_cast<CListCtrl*>(m_page.GetDlgItem(sky_dialog::IDC_SATELLITES)); }

  // Where a sky plot puts a place: north up, east right, the zenith in the
  // middle, the horizon a margin inside the plot's square.
  Pixel Where(int elevation, int azimuth) {
    const double cx = Surface().width() / 2.0, cy = Surface().height() / 2.0;
    const double horizon = std::min(Surface().width(), Surface().height()) / 2 - CSkyPlot::kMargin;
    const double r = horizon * (90 - elevation) / 90.0, a = azimuth * std::numbers::pi / 180.0;
    return {int(std::lround(cx + r * std::sin(a))), int(std::lround(cy - r * std::cos(a)))};
  }
  COLORREF At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }
  COLORREF At(Pixel p) { return At(Surface(), p.x, p.y); }
  int CountColour(COLORREF colour, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = std::max(0, top); y < std::min(bottom, Surface().height()); ++y)
      for (int x = std::max(0, left); x < std::min(right, Surface().width()); ++x) count += At(Surface(), x, y) == colour;
    return count;
  }
  // The page as Qt paints it at `scale` (a zoom, or a screen Qt scales).
  QImage Rendered(qreal scale) {
    QWidget* widget = m_page.GetWidget();
    QPixmap pixmap(widget->size() * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::magenta);
    widget->render(&pixmap);
    return pixmap.toImage();
  }

  CAboutPage m_other;
  CSkyPage m_page;
  std::unique_ptr<SheetHarness> m_sheet;
};

TEST_F(SkyPageTest, EachMarkLandsWhereItsElevationAndAzimuthSayAtZoomOneAndTwo) {
  FeedSky();
  ShowPage();
  const COLORREF gps = CSkyPlot::Colour(System::kGps);
  const struct {
    const char* name;
    int el, az;
    COLORREF colour;
  } used[] = {{"G03", 90, 0, gps}, {"G10", 0, 90, gps}, {"G13", 45, 45, gps},
              {"R18", 50, 300, CSkyPlot::Colour(System::kGlonass)}};
  const QPoint plotAt = Plot().GetWidget()->mapTo(m_page.GetWidget(), QPoint());
  for (const qreal scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    const QImage shown = Rendered(scale);
    for (const auto& satellite : used) {
      SCOPED_TRACE(satellite.name);
      const Pixel p = Where(satellite.el, satellite.az);
      EXPECT_EQ(At(p), satellite.colour) << "filled: used in the fix";
      for (const int dx : {0, int(scale) - 1}) {
        const int x = int((plotAt.x() + p.x) * scale) + dx, y = int((plotAt.y() + p.y) * scale) + dx;
        EXPECT_EQ(At(shown, x, y), satellite.colour) << "on the screen at " << x << "," << y;
      }
    }
  }
  // Tracked but not used: hollow, its ring around the place.
  const Pixel e05 = Where(20, 135);
  const COLORREF galileo = CSkyPlot::Colour(System::kGalileo);
  EXPECT_NE(At(e05), galileo);
  EXPECT_GT(CountColour(galileo, e05.x - 6, e05.y - 6, e05.x + 1, e05.y + 7), 4) << "its ring, left of its label";
  // The stronger signal, the larger mark: measured leftwards, away from the label.
  const auto leftReach = [&](Pixel p) {
    int reach = 0;
    while (At(Surface(), p.x - reach - 1, p.y) == gps) ++reach;
    return reach;
  };
  EXPECT_GT(leftReach(Where(90, 0)), leftReach(Where(0, 90))) << "45 dB-Hz against 20";
  // Every mark's label beside it, in its colour; none for J02, which has no place.
  const Pixel g13 = Where(45, 45);
  EXPECT_GT(CountColour(gps, g13.x + 5, g13.y - 5, g13.x + 25, g13.y + 6), 5) << "G13's label";
  EXPECT_EQ(CountColour(CSkyPlot::Colour(System::kQzss), 0, 0, Surface().width(), Surface().height()), 0);
}

TEST_F(SkyPageTest, ListsEverySatelliteWithTheCountsAndEstimates) {
  FeedSky();
  g_errorEstimates.latitude = 0.96;
  g_errorEstimates.vertical = 2.5;
  ShowPage();
  ASSERT_EQ(List().GetItemCount(), 7);
  const struct {
    int row;
    const wchar_t *label, *el, *az, *snr, *used;
  } rows[] = {
      {0, L"G03", L"90", L"0", L"45", L"Yes"},   {3, L"G24", L"30", L"225", L"-", L"No"},
      {4, L"R18", L"50", L"300", L"40", L"Yes"}, {5, L"E05", L"20", L"135", L"38", L"No"},
      {6, L"J02", L"-", L"-", L"33", L"No"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    const wchar_t* cells[] = {r.label, r.el, r.az, r.snr, r.used};
    for (int column = 0; column < 5; ++column) EXPECT_EQ(List().GetItemText(r.row, column), cells[column]);
  }
  EXPECT_EQ(Text(m_page, sky_dialog::IDC_SYSTEMS), L"\nGPS\nGLONASS\nGalileo\nQZSS\nTotal");
  EXPECT_EQ(Text(m_page, sky_dialog::IDC_IN_VIEW), L"View\n4\n1\n1\n1\n7");
  EXPECT_EQ(Text(m_page, sky_dialog::IDC_USED), L"Used\n3\n1\n0\n0\n4");
  EXPECT_EQ(Text(m_page, sky_dialog::IDC_LATITUDE_ERROR), L"Lat \u00b10.96 m");
  EXPECT_EQ(Text(m_page, sky_dialog::IDC_LONGITUDE_ERROR), L"Lon -");
  EXPECT_EQ(Text(m_page, sky_dialog::IDC_VERTICAL_ERROR), L"Vert \u00b12.50 m");

  // Satellites that leave the sky leave the list.
  g_sky.StartSession();
  TakeGsv(L"$GPGSV,1,1,01,03,89,001,44");
  RunFor(1000);
  ASSERT_EQ(List().GetItemCount(), 1);
  EXPECT_EQ(List().GetItemText(0, 1), L"89");
  EXPECT_EQ(Text(m_page, sky_dialog::IDC_IN_VIEW), L"View\n1\n1");
}

TEST_F(SkyPageTest, DrawsWhereEachSatelliteWasOverTheLastMinutes) {
  ShowPage();
  const Pixel between = Where(25, 100);  // on the way from 10 to 40 degrees up, clear of the rings
  const COLORREF before = At(between);
  const gnss::SatelliteId g05{System::kGps, 5};
  // Ten minutes of samples, a second apart, as the reception loop takes them.
  for (int second = 0; second <= 600; ++second) {
    g_skyTracks.Sample(second * 1000, {{g05, 5, 10 + second / 20, 100, {}, true}});
  }
  RunFor(1000);
  EXPECT_NE(At(between), before) << "the track passes here";
  EXPECT_EQ(At(Where(25, 280)), before) << "and not on the other side";
}

TEST_F(SkyPageTest, RefreshesOnceASecondWhileShownAndNotWhileHidden) {
  TakeGsv(L"$GPGSV,1,1,02,03,40,100,45,10,20,200,30");
  ShowPage();
  EXPECT_EQ(List().GetItemCount(), 2) << "shown at once";
  TakeGsv(L"$GPGSV,1,1,03,03,40,100,45,10,20,200,30,13,60,300,40");
  RunFor(999);
  EXPECT_EQ(List().GetItemCount(), 2);
  RunFor(1);
  EXPECT_EQ(List().GetItemCount(), 3) << "a second later";

  m_sheet->Show(0);
  const QImage plot = Surface().copy();
  FeedSky();
  RunFor(5000);
  EXPECT_EQ(List().GetItemCount(), 3) << "nothing refreshed while hidden";
  EXPECT_EQ(Text(m_page, sky_dialog::IDC_IN_VIEW), L"View\n3\n3");
  EXPECT_TRUE(Surface() == plot) << "nothing drawn while hidden";

  m_sheet->Show(1);
  EXPECT_EQ(List().GetItemCount(), 7) << "refreshed as it is shown again";
  EXPECT_FALSE(Surface() == plot);
}

}  // namespace
