#include "pages/position/date_page.h"

#include <cmath>
#include <fstream>
#include <regex>
#include <string>

#include "pages/position/position_page.h"
#include "reception/nmea_decoder.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "tests/pages/position/position_fixture.h"
#include "tests/support/recordings.h"

using testsupport::RunFor;
using testsupport::SheetHarness;
using testsupport::Text;

namespace {

class DatePageTest : public positiontest::PositionTest {
 protected:
  // One refresh tick of the shown page.
  void Tick() { RunFor(1000); }
  // An RMC or GSA taken into the store as the reception loop takes it.
  static void ReceiveRmc(const CString& rmc) { g_navigation = nmea::DecodeRmc(rmc.str()).navigation; }
  static void ReceiveGsa(const CString& gsa) { g_dops = nmea::DecodeGsa(gsa.str()).dops; }
  CDatePage page;
};

TEST_F(DatePageTest, EmptyStorePublishesZeroPositionAndZeroDate) {
  SheetHarness sheet({&page});
  EXPECT_TRUE(g_utcDate.IsEmpty());
  Tick();

  EXPECT_EQ(Text(page, position_dialog::IDC_LATITUDE), L"00\u00B000'0.00'' N");
  EXPECT_EQ(Text(page, position_dialog::IDC_LONGITUDE), L"000\u00B000'0.00'' E");
  EXPECT_EQ(Text(page, position_dialog::IDC_SPEED), L"0.00");
  EXPECT_EQ(Text(page, position_dialog::IDC_COURSE), L"0.00");
  EXPECT_EQ(Text(page, position_dialog::IDC_UTC_DATE), L"2000/00/00");
  EXPECT_EQ(Text(page, position_dialog::IDC_UTC_TIME), L"00:00:00");
  for (int id : {position_dialog::IDC_PDOP, position_dialog::IDC_HDOP, position_dialog::IDC_VDOP}) EXPECT_EQ(Text(page, id), L"0.0");
  EXPECT_EQ(Text(page, position_dialog::IDC_FIX), L"");
  EXPECT_EQ(Text(page, position_dialog::IDC_ALTITUDE), L"");
  EXPECT_EQ(g_latitude, 0.0);
  EXPECT_EQ(g_longitude, 0.0);
  EXPECT_EQ(g_utcDate, L"20000000");
  EXPECT_EQ(g_utcTime, L"000000");
}

struct RmcCase {
  const char* name;
  const wchar_t* rmc;
  const wchar_t* latitudeText;
  const wchar_t* longitudeText;
  double latitude;
  double longitude;
  const wchar_t* speed;
  const wchar_t* course;
};

const RmcCase kRmcCases[] = {
    // "038" is 0.038 minutes (2.28 seconds), whatever number of digits a receiver writes.
    {"three digit fraction", L"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
     L"48\u00B007'2.28'' N", L"011\u00B031'0.00'' E", 48.07038, 11.31, L"41.48", L"84.40"},
    {"south and west", L"$GPRMC,030719.000,A,3747.0873,S,07544.9356,W,0.69,181.39,311214,,,A*64",
     L"37\u00B047'5.24'' S", L"075\u00B044'56.14'' W", -37.470873, -75.449356, L"1.28", L"181.39"},
    // Only "N" and "E" count as positive, whatever the other letter is.
    {"unknown hemisphere letters", L"$GPRMC,000000,A,1000.0000,n,02000.0000,X,,,010100,,*23",
     L"10\u00B000'0.00'' n", L"020\u00B000'0.00'' X", -10.0, -20.0, L"0.00", L"0.00"},
    // An empty speed stops the scan before the course.
    {"empty speed with a course", L"$GPRMC,000000,A,1000.0000,N,02000.0000,E,,123.4,010100,,*34",
     L"10\u00B000'0.00'' N", L"020\u00B000'0.00'' E", 10.0, 20.0, L"0.00", L"0.00"},
};

class DatePageRmcTest : public DatePageTest, public ::testing::WithParamInterface<RmcCase> {};

TEST_P(DatePageRmcTest, DecodesPositionSpeedAndCourse) {
  const RmcCase& c = GetParam();
  ReceiveRmc(c.rmc);
  SheetHarness sheet({&page});
  Tick();
  EXPECT_EQ(Text(page, position_dialog::IDC_LATITUDE), c.latitudeText);
  EXPECT_EQ(Text(page, position_dialog::IDC_LONGITUDE), c.longitudeText);
  EXPECT_NEAR(g_latitude, c.latitude, 1e-9);
  EXPECT_NEAR(g_longitude, c.longitude, 1e-9);
  EXPECT_EQ(Text(page, position_dialog::IDC_SPEED), c.speed);
  EXPECT_EQ(Text(page, position_dialog::IDC_COURSE), c.course);
}

INSTANTIATE_TEST_SUITE_P(Slices, DatePageRmcTest, ::testing::ValuesIn(kRmcCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST_F(DatePageTest, MinutesFractionOfAnyLengthStandsForItsOwnDigits) {
  struct Case {
    const wchar_t* fields;  // RMC fields 3 to 6
    double latitude, longitude;
    const wchar_t* latitudeText;
    const wchar_t* longitudeText;
  };
  const Case cases[] = {
      {L"4807,N,01131,W", 48.07, -11.31, L"48\u00B007'0.00'' N", L"011\u00B031'0.00'' W"},
      {L"4807.,N,01131.,E", 48.07, 11.31, L"48\u00B007'0.00'' N", L"011\u00B031'0.00'' E"},
      {L"4807.5,N,01131.25,E", 48.075, 11.3125, L"48\u00B007'30.00'' N", L"011\u00B031'15.00'' E"},
      {L"4404.14063,N,12118.85478,W", 44.0414063, -121.1885478, L"44\u00B004'8.44'' N",
       L"121\u00B018'51.29'' W"},
      {L"4807.038000,S,01131.000001,E", -48.07038, 11.31000001, L"48\u00B007'2.28'' S",
       L"011\u00B031'0.00'' E"},
      // Digits past the ninth are below a millimetre and not read.
      {L"4807.0380000009999,N,01131.5,E", 48.07038, 11.315, L"48\u00B007'2.28'' N", L"011\u00B031'30.00'' E"},
      // A fraction that is not digits still stops the scan where it stands.
      {L"4807.x,N,01131.5,E", 48.07, 0, L"48\u00B007'0.00'' N", L"000\u00B000'0.00'' E"},
  };
  SheetHarness sheet({&page});
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.fields).ToUtf8());
    ReceiveRmc(CString(L"$GNRMC,123519.00,A,") + c.fields + L",0.0,0.0,230394,,,A*6A");
    Tick();
    EXPECT_NEAR(g_latitude, c.latitude, 1e-12);
    EXPECT_NEAR(g_longitude, c.longitude, 1e-12);
    EXPECT_EQ(Text(page, position_dialog::IDC_LATITUDE), c.latitudeText);
    EXPECT_EQ(Text(page, position_dialog::IDC_LONGITUDE), c.longitudeText);
  }

  // Four digits are computed exactly as they always were.
  ReceiveRmc(L"$GPRMC,123519,A,4807.0383,N,01131.9999,E,0.0,0.0,230394,,*1E");
  Tick();
  EXPECT_EQ(g_latitude, 48 + 7 * 0.01 + 383 * 0.000001);
  EXPECT_EQ(g_longitude, 11 + 31 * 0.01 + 9999 * 0.000001);
  EXPECT_EQ(Text(page, position_dialog::IDC_LONGITUDE), CString::Formatted(L"011\u00B031'%02.02f'' E", 9999 * 0.006));
}

TEST_F(DatePageTest, DateAndTimeFromRmc) {
  ReceiveRmc(L"$GPRMC,095304.802,A,2712.6520,S,15303.1397,E,0.00,133.96,080407,,,A*78");
  SheetHarness sheet({&page});
  Tick();
  EXPECT_EQ(g_utcDate, L"20070408");
  EXPECT_EQ(g_utcTime, L"095304");
  EXPECT_EQ(Text(page, position_dialog::IDC_UTC_DATE), L"2007/04/08");
  EXPECT_EQ(Text(page, position_dialog::IDC_UTC_TIME), L"09:53:04");
}

TEST_F(DatePageTest, DopsFixAndAltitude) {
  struct {
    const wchar_t* gsa;
    const wchar_t* pdop;
    const wchar_t* hdop;
    const wchar_t* vdop;
  } cases[] = {
      {L"$GPGSA,A,3,17,28,06,01,30,20,26,13,,,,,1.8,1.1,1.5*33", L"1.8", L"1.1", L"1.5"},
      // Ten commas: the comma search runs out, starts over and lands on comma 4.
      {L"$GPGSA,A,3,04,1.5,2.5,3.5,,,,*1F", L"1.5", L"2.5", L"3.5"},
      {L"$GPGSA,A,1,,,,,,,,,,,,,,,*1E", L"0.0", L"0.0", L"0.0"},
  };
  g_fixText = L"3D+DGPS";
  g_altitudeText = L"59.9";
  SheetHarness sheet({&page});
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.gsa).ToUtf8());
    ReceiveGsa(c.gsa);
    Tick();
    EXPECT_EQ(Text(page, position_dialog::IDC_PDOP), c.pdop);
    EXPECT_EQ(Text(page, position_dialog::IDC_HDOP), c.hdop);
    EXPECT_EQ(Text(page, position_dialog::IDC_VDOP), c.vdop);
  }
  EXPECT_EQ(Text(page, position_dialog::IDC_FIX), L"3D+DGPS");
  EXPECT_EQ(Text(page, position_dialog::IDC_ALTITUDE), L"59.9");
}

TEST_F(DatePageTest, KeepsPublishingAfterThePageIsLeft) {
  CPositionPage view;
  SheetHarness sheet({&page, &view});
  Tick();
  sheet.Show(1);
  ReceiveRmc(L"$GPRMC,030719.000,A,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,A*7D");
  RunFor(1000);
  EXPECT_NEAR(g_latitude, -37.470873, 1e-9);
  EXPECT_EQ(g_utcTime, L"030719");
}

// Packed ddmm.mmmm / 100 back to decimal degrees.
double DecimalDegrees(double packed) {
  const double magnitude = std::fabs(packed);
  const double degrees = std::trunc(magnitude);
  const double value = degrees + (magnitude - degrees) * 100.0 / 60.0;
  return packed < 0 ? -value : value;
}

double JsonNumber(const std::string& json, const char* key) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex(std::string("\"") + key + "\":(-?[0-9.]+)"))) return NAN;
  return std::stod(m[1]);
}

// Every RMC line of a real capture against the independent decoder's report
// (TPV: decimal degrees, speed in m/s, track in degrees, ISO time).
class DatePageCaptureTest : public DatePageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DatePageCaptureTest, AgreesWithTheSecondOpinion) {
  std::ifstream chk(testsupport::RecordingPath(std::string(GetParam()) + ".chk"));
  ASSERT_TRUE(chk.good());
  SheetHarness sheet({&page});

  std::string rmc, line, report;
  int checked = 0;
  auto check = [&] {
    if (rmc.empty() || report.empty()) return;
    SCOPED_TRACE(rmc);
    ReceiveRmc(CString::FromUtf8(rmc));
    Tick();
    std::smatch t;
    ASSERT_TRUE(std::regex_search(report, t, std::regex("\"time\":\"20(..)-(..)-(..)T(..):(..):(..)")));
    EXPECT_EQ(g_utcDate.ToUtf8(), "20" + t[1].str() + t[2].str() + t[3].str());
    EXPECT_EQ(g_utcTime.ToUtf8(), t[4].str() + t[5].str() + t[6].str());
    EXPECT_NEAR(DecimalDegrees(g_latitude), JsonNumber(report, "lat"), 1e-6);
    EXPECT_NEAR(DecimalDegrees(g_longitude), JsonNumber(report, "lon"), 1e-6);
    EXPECT_NEAR(std::stod(Text(page, position_dialog::IDC_SPEED).ToUtf8()), JsonNumber(report, "speed") * 3.6, 0.011);
    EXPECT_NEAR(std::stod(Text(page, position_dialog::IDC_COURSE).ToUtf8()), JsonNumber(report, "track"), 0.0051);
    ++checked;
  };
  while (std::getline(chk, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("$", 0) == 0) {
      check();
      rmc = line.rfind("$GPRMC", 0) == 0 ? line : "";
      report.clear();
    } else if (!rmc.empty() && line.find("\"class\":\"TPV\"") != std::string::npos &&
               line.find("\"lat\"") != std::string::npos && line.find("\"speed\"") != std::string::npos &&
               line.find("\"track\"") != std::string::npos) {
      report = line;
    }
  }
  check();
  EXPECT_GE(checked, 10);
}

INSTANTIATE_TEST_SUITE_P(Captures, DatePageCaptureTest,
                         ::testing::Values("bu353s4.log", "et-332.log", "haicom-305N.log"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
