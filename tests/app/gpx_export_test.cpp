// Position logs as GPX tracks: the document read back with an XML parser and
// held against GPX 1.1's required structure and the lines of the logs.
#include "app/gpx_export.h"

#include <QXmlStreamReader>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/gps_view_app.h"
#include "app/tour_mode.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kGpxNamespace = "http://www.topografix.com/GPX/1/1";

struct Point {
  double lat, lon;
  std::string time;
};

struct Track {
  std::string name;
  std::vector<Point> points;
};

// Reads a GPX 1.1 document, failing the test where it leaves the schema's
// structure for what gpsview writes: gpx (version 1.1, a creator) holding
// trk elements, each an optional name and trkseg elements of trkpt, each
// with lat in -90..90, lon in -180..180 (xsd:decimal) and an xsd:dateTime.
std::vector<Track> ParseGpx(const std::string& document) {
  static const std::regex kDecimal(R"(-?\d+(\.\d+)?)");
  static const std::regex kDateTime(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)");
  QXmlStreamReader xml(QByteArray::fromStdString(document));
  std::vector<Track> tracks;
  const auto expectElement = [&xml](const char* name) {
    EXPECT_TRUE(xml.isStartElement());
    EXPECT_EQ(xml.name().toString().toStdString(), name);
    EXPECT_EQ(xml.namespaceUri().toString().toStdString(), kGpxNamespace) << name;
  };
  const auto attribute = [&xml](const char* name) { return xml.attributes().value(name).toString().toStdString(); };

  EXPECT_TRUE(xml.readNextStartElement());
  expectElement("gpx");
  EXPECT_EQ(attribute("version"), "1.1");
  EXPECT_FALSE(attribute("creator").empty());
  while (xml.readNextStartElement()) {
    expectElement("trk");
    Track& track = tracks.emplace_back();
    bool segmentSeen = false;
    while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("name")) {
        EXPECT_FALSE(segmentSeen) << "name comes before the segments";
        track.name = xml.readElementText().toStdString();
        continue;
      }
      expectElement("trkseg");
      segmentSeen = true;
      while (xml.readNextStartElement()) {
        expectElement("trkpt");
        const std::string lat = attribute("lat"), lon = attribute("lon");
        EXPECT_TRUE(std::regex_match(lat, kDecimal)) << lat;
        EXPECT_TRUE(std::regex_match(lon, kDecimal)) << lon;
        Point point{std::stod(lat), std::stod(lon), {}};
        EXPECT_LE(std::abs(point.lat), 90.0);
        EXPECT_LE(std::abs(point.lon), 180.0);
        while (xml.readNextStartElement()) {
          expectElement("time");
          point.time = xml.readElementText().toStdString();
          EXPECT_TRUE(std::regex_match(point.time, kDateTime)) << point.time;
        }
        track.points.push_back(point);
      }
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return tracks;
}

std::string Gpx(const std::vector<std::string>& logs, std::string* errors = nullptr, int* status = nullptr) {
  std::ostringstream out, err;
  const int result = app::WriteGpx(logs, out, err);
  if (errors) *errors = err.str();
  if (status) *status = result;
  return out.str();
}

class GpxExportTest : public testsupport::GpsViewTest {
 protected:
  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = (fs::path(TempDir()) / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST(LogPointTest, ReadsTheLogsPackedNumbersAsDecimalDegreesAndItsDateAndTime) {
  struct Case {
    const char* line;
    double lat, lon;
    const char* time;
  };
  const Case cases[] = {
      {"20070408,095304,153.031201,-27.126404\r", -27.2106733, 153.0520017, "2007-04-08T09:53:04Z"},
      {"20100423,153347,-75.452841,39.405103", 39.6751717, -75.7547350, "2010-04-23T15:33:47Z"},
      {"20240229,235959,-0.300000,0.000000", 0.0, -0.5, "2024-02-29T23:59:59Z"},
      {"20991231,000000,180.000000,-90.000000", -90.0, 180.0, "2099-12-31T00:00:00Z"},
  };
  for (const Case& c : cases) {
    const auto point = app::ReadLogPoint(c.line);
    ASSERT_TRUE(point) << c.line;
    EXPECT_NEAR(point->latitude, c.lat, 1e-7) << c.line;
    EXPECT_NEAR(point->longitude, c.lon, 1e-7) << c.line;
    EXPECT_EQ(point->time, c.time);
  }
}

// Lines of the wrong shape are refused by the log line's reader (tests/pages/position/log_line_test.cpp).
TEST(LogPointTest, RefusesALineWithoutAPlaceAndTime) {
  for (const char* line : {
           "garbage",                                // not a log line
           "20000000,000000,0.000000,0.000000",      // no date known yet
           "19990408,095304,153.031201,-27.126404",  // before the receiver's century
           "20070230,095304,153.031201,-27.126404",  // no such day
           "20230229,095304,153.031201,-27.126404",  // not a leap year
           "20070408,245304,153.031201,-27.126404",  // no such hour
           "20070408,095360,153.031201,-27.126404",  // nor second
           "20070408,095304,153.601201,-27.126404",  // 60 minutes
           "20070408,095304,180.100000,-27.126404",  // beyond the date line
           "20070408,095304,153.031201,-90.300000",  // beyond the pole
       }) {
    EXPECT_FALSE(app::ReadLogPoint(line)) << line;
  }
}

// Minutes of 60 or more, and a place past the date line or a pole, are
// refused by their digits, whatever a binary fraction would round them to.
TEST(LogPointTest, MinutesAndLimitsAreDecidedOnTheDigits) {
  struct Case {
    const char* longitude;
    const char* latitude;
    std::optional<double> lon, lat;  // nothing: refused
  };
  const Case cases[] = {
      {"153.600000", "-27.126404", std::nullopt, -27.2106733},
      {"179.600000", "10.000000", std::nullopt, 10.0},
      {"10.000000", "89.600000", 10.0, std::nullopt},
      {"-179.600000", "-89.600000", std::nullopt, std::nullopt},
      {"153.6", "-27.6", std::nullopt, std::nullopt},  // one digit of minutes: 60
      {"179.599999", "89.599999", 179.9999983, 89.9999983},
      {"153.59", "-27.5999999999", 153.9833333, -28.0},
      {"180.000000", "-90.000000", 180.0, -90.0},
      {"180.000001", "90.0000001", std::nullopt, std::nullopt},
      {"0180.000000", "000.000000", 180.0, 0.0},
      {"181.000000", "99999999999999999999.000000", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    for (const bool longitude : {true, false}) {
      const std::string line = std::string("20070408,095304,") + (longitude ? c.longitude : "0.000000") + "," +
                               (longitude ? "0.000000" : c.latitude);
      const auto expected = longitude ? c.lon : c.lat;
      const auto point = app::ReadLogPoint(line);
      ASSERT_EQ(point.has_value(), expected.has_value()) << line;
      if (point) {
        EXPECT_NEAR(longitude ? point->longitude : point->latitude, *expected, 1e-7) << line;
      }
    }
  }
}

// The logs of a tour (a position series on the simulated receiver) give one
// point per line, in order, with the line's position and time.
TEST_F(GpxExportTest, ATourSeriesBecomesOneTrackWithAPointPerLogLine) {
  platform::SetMessageBoxResponder([](const platform::MessageBoxCall&) { return IDOK; });
  app::ScheduleTour((fs::path(TempDir()) / "pictures").string());
  ASSERT_EQ(theApp.InitInstance(), FALSE);
  std::vector<std::string> logs;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(TempDir()) / "Tolm_POSITION_LOG")) {
    if (entry.is_regular_file()) logs.push_back(entry.path().string());
  }
  ASSERT_EQ(logs.size(), 1u);

  std::string errors;
  const std::vector<Track> tracks = ParseGpx(Gpx(logs, &errors));
  EXPECT_EQ(errors, "");
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].name, fs::path(logs[0]).filename().string());
  std::ifstream log(logs[0]);
  std::size_t i = 0;
  for (std::string line; std::getline(log, line); ++i) {
    ASSERT_LT(i, tracks[0].points.size());
    const Point& point = tracks[0].points[i];
    int year, month, day, hour, minute, second;
    double lon, lat;
    ASSERT_EQ(std::sscanf(line.c_str(), "%4d%2d%2d,%2d%2d%2d,%lf,%lf", &year, &month, &day, &hour, &minute,
                          &second, &lon, &lat),
              8)
        << line;
    char time[32];
    std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, hour, minute, second);
    EXPECT_EQ(point.time, time);
    // The walker is south and east of the equator and Greenwich.
    EXPECT_NEAR(point.lat, -(std::trunc(-lat) + (-lat - std::trunc(-lat)) * 100 / 60), 1e-7) << line;
    EXPECT_NEAR(point.lon, std::trunc(lon) + (lon - std::trunc(lon)) * 100 / 60, 1e-7) << line;
  }
  EXPECT_GE(i, 10u);
  EXPECT_EQ(i, tracks[0].points.size());
}

TEST_F(GpxExportTest, SkipsAndCountsLinesItCannotReadAndKeepsATrackPerLog) {
  const std::string first = WriteFile("a&b.log",
                                      "20070408,095304,153.031201,-27.126404\r\n"
                                      "20070408,095305,15\r\n" +
                                          std::string(5000, 'x') +
                                          "\r\n"
                                          "20070408,095306,153.031202,-27.126405");  // no line end
  const std::string empty = WriteFile("empty.log", "");
  std::string errors;
  const std::vector<Track> tracks = ParseGpx(Gpx({first, empty}, &errors));
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0].name, "a&b.log");
  ASSERT_EQ(tracks[0].points.size(), 2u);
  EXPECT_EQ(tracks[0].points[1].time, "2007-04-08T09:53:06Z");
  EXPECT_TRUE(tracks[1].points.empty());
  EXPECT_EQ(errors, "gpsview: " + first + ": 2 lines skipped, not a position log line\n");
}

TEST_F(GpxExportTest, ALogThatCannotBeOpenedStopsItBeforeAnything) {
  const std::string good = WriteFile("good.log", "20070408,095304,153.031201,-27.126404\r\n");
  for (const std::string& bad : {(fs::path(TempDir()) / "missing.log").string(), TempDir()}) {
    std::string errors;
    int status = 0;
    EXPECT_EQ(Gpx({good, bad}, &errors, &status), "");
    EXPECT_EQ(status, 1);
    EXPECT_NE(errors.find("gpsview: cannot read " + bad + ": "), std::string::npos) << errors;
  }
}

// More logs than the program may have files open: each is read in its turn.
TEST_F(GpxExportTest, MoreLogsThanFilesThatMayBeOpenAtOnceAreAllWritten) {
  std::vector<std::string> logs;
  for (int i = 0; i < 200; ++i) {
    logs.push_back(WriteFile(std::to_string(i) + ".log", "20070408,095304,153.031201,-27.126404\r\n"));
  }
  // Room for 32 more files: new ones take the lowest free numbers.
  std::set<int> open;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) open.insert(std::stoi(entry.path().filename().string()));
  int room = 0;
  for (int free = 32; free > 0; ++room) free -= open.count(room) ? 0 : 1;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit few = saved;
  few.rlim_cur = rlim_t(room);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  std::string errors;
  int status = -1;
  const std::string document = Gpx(logs, &errors, &status);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(ParseGpx(document).size(), logs.size());
}

}  // namespace
