// The position log's line: what the series writes reads back as it was.
#include "pages/position/log_line.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(LogLineTest, AWrittenLineReadsBackToItsFields) {
  struct Case {
    const wchar_t* date;
    const wchar_t* time;
    double longitude, latitude;
    const char* line;
  };
  const Case cases[] = {
      {L"20070408", L"095304", 153.031201, -27.126404, "20070408,095304,153.031201,-27.126404"},
      {L"20100423", L"153347", -75.452841, 39.405103, "20100423,153347,-75.452841,39.405103"},
      {L"20000000", L"000000", 0.0, -0.0, "20000000,000000,0.000000,-0.000000"},  // nothing known yet
      {L"20991231", L"235959", 180.0, -90.0, "20991231,235959,180.000000,-90.000000"},
      {L"20141231", L"030719", 175.1889384, -37.4708726, "20141231,030719,175.188938,-37.470873"},  // six decimals
  };
  for (const Case& c : cases) {
    const CString written = FormatLogLine(c.date, c.time, c.longitude, c.latitude);
    EXPECT_EQ(written.ToBytes(), c.line);
    for (const std::string& stored : {std::string(c.line), std::string(c.line) + "\r"}) {
      const auto read = ParseLogLine(stored);
      ASSERT_TRUE(read) << stored;
      EXPECT_EQ(read->utcDate, CString(c.date).ToBytes());
      EXPECT_EQ(read->utcTime, CString(c.time).ToBytes());
      EXPECT_NEAR(read->longitude, c.longitude, 5e-7) << stored;
      EXPECT_NEAR(read->latitude, c.latitude, 5e-7) << stored;
      EXPECT_EQ(std::signbit(read->latitude), std::signbit(c.latitude)) << stored;
    }
  }
}

TEST(LogLineTest, RefusesWhatTheSeriesCannotHaveWritten) {
  for (const char* line : {
           "", "garbage", "20070408,095304,153.031201",           // fields missing
           "20070408,095304,153.031201,-27.126404,1",              // one too many
           "2007048,095304,153.031201,-27.126404",                 // date too short
           "20070408,09530a,153.031201,-27.126404",                // time not digits
           "20070408,095304,1e2,-27.126404", "20070408,095304,nan,-27.126404",
           "20070408,095304,153.031201,--27.126404", "20070408,095304,153.031201,-27.",
           "20070408,095304,,-27.126404", "20070408,095304,153.031201,-27.126404\r\r",
       }) {
    EXPECT_FALSE(ParseLogLine(line)) << line;
  }
}

}  // namespace
