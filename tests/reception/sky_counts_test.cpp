// Satellites in view and used, per constellation and in all.
#include "reception/sky_counts.h"

#include <gtest/gtest.h>

namespace {

using gnss::System;

gnss::SkySatellite Satellite(System system, int number, bool used) { return {{system, number}, number, 10, 10, {}, used}; }

TEST(SkyCountsTest, CountsEachConstellationInViewAndUsedWithTheTotals) {
  const gnss::SkyCounts counts = gnss::CountSky({
      Satellite(System::kGlonass, 18, true), Satellite(System::kGps, 3, true), Satellite(System::kGps, 5, false),
      Satellite(System::kSbas, 131, false), Satellite(System::kGps, 9, true), Satellite(System::kBeiDou, 19, false),
  });
  ASSERT_EQ(counts.systems.size(), 4u);
  const struct {
    System system;
    int inView, used;
  } expected[] = {{System::kGps, 3, 2}, {System::kSbas, 1, 0}, {System::kGlonass, 1, 1}, {System::kBeiDou, 1, 0}};
  for (std::size_t i = 0; i < counts.systems.size(); ++i) {
    SCOPED_TRACE(gnss::SystemName(expected[i].system));
    EXPECT_EQ(counts.systems[i].system, expected[i].system);
    EXPECT_EQ(counts.systems[i].inView, expected[i].inView);
    EXPECT_EQ(counts.systems[i].used, expected[i].used);
  }
  EXPECT_EQ(counts.inView, 6);
  EXPECT_EQ(counts.used, 3);

  const gnss::SkyCounts none = gnss::CountSky({});
  EXPECT_TRUE(none.systems.empty());
  EXPECT_EQ(none.inView + none.used, 0);
}

}  // namespace
