// The receiver model's values from other protocols' numbers.
#include "reception/receiver_model.h"

#include <gtest/gtest.h>

namespace {

using reception::Axis;

TEST(ReceiverModelTest, AnAxisOfDegreesKeepsSevenDigitsOfTheMinutes) {
  const struct {
    long long tenMillionths;
    Axis axis;
  } rows[] = {
      {-458775286, {45, 52, 6517160, 7, L'-'}},
      {1705001306, {170, 30, 78360, 7, L'+'}},
      {0, {0, 0, 0, 7, L'+'}},
      {-1800000000, {180, 0, 0, 7, L'-'}},
  };
  // u-blox gives 1e-7 degrees: every one of them reads back exactly.
  for (const auto& row : rows) {
    EXPECT_EQ(reception::AxisOfDegrees(double(row.tenMillionths) / 1e7, L'+', L'-'), row.axis) << row.tenMillionths;
  }
  // gpsd gives decimal degrees: to the nearest ten-millionth of a minute.
  EXPECT_EQ(reception::AxisOfDegrees(41.574965910, L'N', L'S'), (Axis{41, 34, 4979546, 7, L'N'}));
  EXPECT_EQ(reception::AxisOfDegrees(-93.750571901, L'E', L'W'), (Axis{93, 45, 343141, 7, L'W'}));
}

}  // namespace
