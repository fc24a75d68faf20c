// The Sky page's texts from the receiver model, as tables.
#include "pages/sky/sky_texts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gnss::Band;
using gnss::System;

gnss::SkySatellite Satellite(System system, int number, std::optional<int> el, std::optional<int> az,
                             std::initializer_list<std::pair<Band, int>> snr, bool used) {
  gnss::SkySatellite satellite{{system, number}, number, el, az, {}, used};
  for (const auto& [band, value] : snr) satellite.snr[std::size_t(band)] = value;
  return satellite;
}

TEST(SkyTextsTest, ASatellitesRow) {
  const struct {
    gnss::SkySatellite satellite;
    const wchar_t *label, *el, *az, *snr, *used;
  } cases[] = {
      {Satellite(System::kGps, 3, 45, 123, {{Band::kL1, 38}}, true), L"G03", L"45", L"123", L"38", L"Yes"},
      {Satellite(System::kGalileo, 5, 12, 7, {{Band::kL1, 41}, {Band::kL5, 35}}, false), L"E05", L"12", L"7",
       L"E1 41 E5a 35", L"No"},
      {Satellite(System::kGps, 8, 30, 300, {{Band::kL5, 35}}, true), L"G08", L"30", L"300", L"L5 35", L"Yes"},
      {Satellite(System::kBeiDou, 19, 60, 10, {{Band::kL1, 0}, {Band::kL5, 30}}, false), L"C19", L"60", L"10",
       L"B1 - B2a 30", L"No"},
      {Satellite(System::kGlonass, 18, std::nullopt, std::nullopt, {{Band::kL1, 0}}, false), L"R18", L"-", L"-",
       L"-", L"No"},
      {Satellite(System::kSbas, 131, 39, 174, {{Band::kL1, 41}}, false), L"S131", L"39", L"174", L"41", L"No"},
  };
  for (const auto& c : cases) {
    const sky::SatelliteRow row = sky::RowOf(c.satellite);
    SCOPED_TRACE(row.label.ToUtf8());
    EXPECT_EQ(row.label, c.label);
    EXPECT_EQ(row.elevation, c.el);
    EXPECT_EQ(row.azimuth, c.az);
    EXPECT_EQ(row.snr, c.snr);
    EXPECT_EQ(row.used, c.used);
  }
}

TEST(SkyTextsTest, CountsInThreeColumnsUnderTheirHeadings) {
  gnss::SkyCounts counts;
  counts.systems = {{System::kGps, 9, 7}, {System::kGalileo, 4, 0}};
  counts.inView = 13;
  counts.used = 7;
  const sky::CountColumns lines = sky::CountLines(counts);
  EXPECT_EQ(lines.systems, L"\nGPS\nGalileo\nTotal");
  EXPECT_EQ(lines.inView, L"View\n9\n4\n13");
  EXPECT_EQ(lines.used, L"Used\n7\n0\n7");
  EXPECT_EQ(sky::CountLines({}).inView, L"View\n0");
}

TEST(SkyTextsTest, AnEstimateInMetresOrADash) {
  const struct {
    std::optional<double> metres;
    const wchar_t* text;
  } cases[] = {
      {std::nullopt, L"Alt -"},      {0.964, L"Alt \u00b10.96 m"}, {12.34, L"Alt \u00b112.3 m"},
      {1234.6, L"Alt \u00b11235 m"}, {std::nan(""), L"Alt -"},
  };
  for (const auto& c : cases) EXPECT_EQ(sky::EstimateText(L"Alt", c.metres), c.text);
}

}  // namespace
