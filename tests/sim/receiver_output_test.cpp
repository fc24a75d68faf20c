// The simulated receiver's NMEA (or UBX) stream as a port reads it.
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "sim/sim_receiver.h"
#include "sim/ubx_frames.h"
#include "tests/sim/port_reader.h"
#include "tests/support/platform_harness.h"

namespace {

using namespace simtest;

class SimOutputTest : public testsupport::PlatformTest {
 protected:
  std::vector<std::string> ReadLines(sim::ReceiverOptions options, platform::Millis ms) {
    sim::SimReceiver receiver(options);
    auto device = receiver.OpenDevice();
    return Lines(ReadFor(*device, ms));
  }
};

double Number(const std::string& field) { return std::strtod(field.c_str(), nullptr); }

// "ddmm.mmmm" / "dddmm.mmmm" with hemisphere to signed decimal degrees.
double Degrees(const std::string& value, const std::string& hemisphere) {
  const double packed = Number(value);
  const double degrees = std::floor(packed / 100) + std::fmod(packed, 100) / 60;
  return hemisphere == "S" || hemisphere == "W" ? -degrees : degrees;
}

double MetresBetween(double lat1, double lon1, double lat2, double lon2) {
  const double north = (lat2 - lat1) * 111320;
  const double east = (lon2 - lon1) * 111320 * std::cos(lat1 * M_PI / 180);
  return std::hypot(north, east);
}

TEST_F(SimOutputTest, EveryLineIsAChecksummedSentenceEndedByCrLf) {
  sim::SimReceiver receiver;
  auto device = receiver.OpenDevice();
  const std::string stream = ReadFor(*device, 20000);
  for (std::size_t i = stream.find('\n'); i != std::string::npos; i = stream.find('\n', i + 1))
    ASSERT_TRUE(i > 0 && stream[i - 1] == '\r') << "bare line feed at " << i;
  const auto lines = Lines(stream);
  ASSERT_GT(lines.size(), 60u);
  for (const auto& line : lines) {
    EXPECT_EQ(line.rfind("$GP", 0), 0u) << line;
    EXPECT_TRUE(HasValidChecksum(line)) << line;
  }
}

TEST_F(SimOutputTest, DefaultRatesGiveGgaGsaRmcEverySecondAndGsvEveryFive) {
  const auto lines = ReadLines({}, 20000);
  for (const char* tag : {"$GPGGA", "$GPGSA", "$GPRMC"}) EXPECT_EQ(LinesStartingWith(lines, tag).size(), 20u) << tag;
  EXPECT_TRUE(LinesStartingWith(lines, "$GPGLL").empty());
  EXPECT_TRUE(LinesStartingWith(lines, "$GPVTG").empty());
  // One GSV group (sentence 1 of n) every 5 s.
  int groups = 0;
  for (const auto& line : LinesStartingWith(lines, "$GPGSV")) groups += Fields(line)[2] == "1";
  EXPECT_EQ(groups, 4);
  // Sentences of an epoch in the receiver's order: GGA, GSA, GSV..., RMC.
  EXPECT_EQ(lines[0].substr(0, 6), "$GPGGA");
  EXPECT_EQ(lines[1].substr(0, 6), "$GPGSA");
  EXPECT_EQ(lines[2].substr(0, 6), "$GPGSV");
}

TEST_F(SimOutputTest, GsvGroupsDescribeAMovingSkyOfEightToTwelveSatellites) {
  const auto lines = LinesStartingWith(ReadLines({.seed = 5}, 1800000), "$GPGSV");
  std::set<std::size_t> counts;
  std::map<int, std::pair<int, int>> firstSeen;  // PRN -> elevation, azimuth
  bool drifted = false;
  bool untrackedSeen = false;
  for (std::size_t i = 0; i < lines.size();) {
    const auto head = Fields(lines[i]);
    const int sentences = std::atoi(head[1].c_str());
    const std::size_t inView = std::size_t(std::atoi(head[3].c_str()));
    ASSERT_TRUE(sentences >= 1 && sentences <= 3) << lines[i];
    ASSERT_LE(i + std::size_t(sentences), lines.size());
    counts.insert(inView);
    std::set<int> prns;
    for (int s = 0; s < sentences; ++s) {
      const auto f = Fields(lines[i + std::size_t(s)]);
      ASSERT_EQ(std::atoi(f[2].c_str()), s + 1) << lines[i + std::size_t(s)];
      for (std::size_t k = 4; k + 3 < f.size() + 1 && k + 2 < f.size(); k += 4) {
        const int prn = std::atoi(f[k].c_str());
        const int elevation = std::atoi(f[k + 1].c_str());
        const int azimuth = std::atoi(f[k + 2].c_str());
        EXPECT_TRUE(prn >= 1 && prn <= 32) << prn;
        EXPECT_TRUE(elevation >= 0 && elevation <= 90 && azimuth >= 0 && azimuth < 360) << lines[i + std::size_t(s)];
        EXPECT_TRUE(prns.insert(prn).second) << "PRN " << prn << " twice";
        const std::string snr = k + 3 < f.size() ? f[k + 3] : "";
        untrackedSeen |= snr.empty();
        if (!snr.empty()) {
          EXPECT_TRUE(std::atoi(snr.c_str()) >= 10 && std::atoi(snr.c_str()) <= 55) << snr;
        }
        auto [at, inserted] = firstSeen.try_emplace(prn, elevation, azimuth);
        if (!inserted && (at->second.first != elevation || at->second.second != azimuth)) drifted = true;
      }
    }
    EXPECT_EQ(prns.size(), inView);
    i += std::size_t(sentences);
  }
  EXPECT_GE(*counts.begin(), 8u);
  EXPECT_LE(*counts.rbegin(), 12u);
  EXPECT_GT(counts.size(), 1u) << "the number in view never changed in 30 minutes";
  EXPECT_TRUE(drifted);
  EXPECT_TRUE(untrackedSeen);
}

TEST_F(SimOutputTest, FixGoesFromNoneTo2dTo3dWithPlausibleDops) {
  const auto lines = ReadLines({}, 30000);
  const auto gsa = LinesStartingWith(lines, "$GPGSA");
  const auto rmc = LinesStartingWith(lines, "$GPRMC");
  const auto gga = LinesStartingWith(lines, "$GPGGA");
  ASSERT_EQ(gsa.size(), rmc.size());
  int previousMode = 1;
  std::map<int, int> secondsInMode;
  for (std::size_t i = 0; i < gsa.size(); ++i) {
    const auto f = Fields(gsa[i]);
    const int mode = std::atoi(f[2].c_str());
    EXPECT_GE(mode, previousMode) << "the fix fell back at second " << i;
    previousMode = mode;
    ++secondsInMode[mode];
    EXPECT_EQ(Fields(rmc[i])[2], mode == 1 ? "V" : "A") << rmc[i];
    EXPECT_EQ(Fields(gga[i])[6], mode == 1 ? "0" : "1") << gga[i];
    int used = 0;
    for (int k = 3; k < 15; ++k) used += !f[std::size_t(k)].empty();
    if (mode != 3) {
      EXPECT_EQ(used, mode == 1 ? 0 : 3);
    } else {
      EXPECT_GE(used, 4);
      const double pdop = Number(f[15]), hdop = Number(f[16]), vdop = Number(f[17]);
      EXPECT_TRUE(hdop >= 0.5 && hdop <= 5 && vdop >= 0.5 && vdop <= 8) << gsa[i];
      EXPECT_NEAR(pdop * pdop, hdop * hdop + vdop * vdop, 0.5) << gsa[i];
      EXPECT_EQ(std::atoi(Fields(gga[i])[7].c_str()), used) << gga[i];
      const double altitude = Number(Fields(gga[i])[9]);
      EXPECT_TRUE(altitude > 0 && altitude < 100) << gga[i];
    }
  }
  EXPECT_GE(secondsInMode[1], 5);
  EXPECT_GE(secondsInMode[2], 1);
  EXPECT_GE(secondsInMode[3], 10);
}

struct MotionCase {
  double latitude, longitude;
  sim::Motion motion;
  const char* hemispheres;
  double minMetres, maxMetres;  // from the first to the last fix of a minute
};

TEST_F(SimOutputTest, PositionStartsWhereConfiguredAndMovesWithTheMotion) {
  const MotionCase cases[] = {
      {51.4778, -0.0015, sim::Motion::Standing, "NW", 0, 5},
      {-33.8568, 151.2153, sim::Motion::Walking, "SE", 20, 110},
      {40.7128, -74.0060, sim::Motion::Driving, "NW", 300, 1200},
      {-22.9519, -43.2105, sim::Motion::Driving, "SW", 300, 1200},
  };
  for (const auto& c : cases) {
    SetUp();
    const auto rmc = LinesStartingWith(
        ReadLines({.startLatitude = c.latitude, .startLongitude = c.longitude, .motion = c.motion}, 75000), "$GPRMC");
    std::vector<std::vector<std::string>> fixes;
    for (const auto& line : rmc)
      if (Fields(line)[2] == "A") fixes.push_back(Fields(line));
    ASSERT_GT(fixes.size(), 60u);
    const auto& first = fixes.front();
    const auto& last = fixes.back();
    EXPECT_EQ(first[4] + first[6], c.hemispheres);
    const double lat0 = Degrees(first[3], first[4]), lon0 = Degrees(first[5], first[6]);
    EXPECT_NEAR(lat0, c.latitude, 0.01);
    EXPECT_NEAR(lon0, c.longitude, 0.01);
    const double moved = MetresBetween(lat0, lon0, Degrees(last[3], last[4]), Degrees(last[5], last[6]));
    EXPECT_TRUE(moved >= c.minMetres && moved <= c.maxMetres) << "moved " << moved << " m from " << c.latitude;
    TearDown();
  }
}

TEST_F(SimOutputTest, SameSeedSameStreamOtherSeedOtherSky) {
  const sim::ReceiverOptions a{.seed = 11}, b{.seed = 12};
  const auto first = ReadLines(a, 15000);
  SetUp();
  EXPECT_EQ(ReadLines(a, 15000), first);
  SetUp();
  EXPECT_NE(LinesStartingWith(ReadLines(b, 15000), "$GPGSV"), LinesStartingWith(first, "$GPGSV"));
}

TEST_F(SimOutputTest, UtcDateAndTimeFollowTheClock) {
  const auto rmc = LinesStartingWith(ReadLines({}, 3000), "$GPRMC");
  ASSERT_EQ(rmc.size(), 3u);
  EXPECT_EQ(Fields(rmc[0])[1], "120000.000");
  EXPECT_EQ(Fields(rmc[2])[1], "120002.000");
  EXPECT_EQ(Fields(rmc[2])[9], "171226");
}

TEST_F(SimOutputTest, SbasSatelliteInViewGivesDifferentialFix) {
  const auto lines = ReadLines({.sbasOn = true}, 20000);
  bool sbasInView = false;
  for (const auto& line : LinesStartingWith(lines, "$GPGSV")) {
    const auto f = Fields(line);
    for (std::size_t k = 4; k < f.size(); k += 4) sbasInView |= std::atoi(f[k].c_str()) >= 120 && std::atoi(f[k].c_str()) <= 138;
  }
  EXPECT_TRUE(sbasInView);
  EXPECT_EQ(Fields(LinesStartingWith(lines, "$GPGGA").back())[6], "2");
}

// 10 bit times a byte: at 4800 bit/s a 50-byte read takes about 104 ms of
// line time, and a second carries at most 480 bytes.
TEST_F(SimOutputTest, OutputIsPacedByTheBaudRate) {
  sim::SimReceiver receiver;
  auto device = receiver.OpenDevice();
  BYTE buffer[50];
  ASSERT_EQ(device->Read(buffer, 50, PortTimeouts()), 50);
  const platform::Millis readStart = platform::Clock::Now();
  ASSERT_EQ(device->Read(buffer, 50, PortTimeouts()), 50);
  EXPECT_NEAR(double(platform::Clock::Now() - readStart), 104.0, 3.0);

  // With every sentence each second the line is nearly full: the output
  // stays within the line rate, intact, and never more than a second behind.
  for (const char* rate : {"$PSRF103,01,00,01,01*24", "$PSRF103,03,00,01,01*26", "$PSRF103,05,00,01,01*20"})
    ASSERT_TRUE(Send(*device, rate));
  ReadFor(*device, 3000);
  std::string stream;
  const platform::Millis start = platform::Clock::Now();
  for (int second = 0; second < 60; ++second) {
    const std::size_t before = stream.size();
    stream += ReadFor(*device, 1000);
    const double clockSeconds = double(platform::Clock::Now()) / 1000.0;
    for (const auto& line : LinesStartingWith(Lines(stream.substr(before)), "$GPGGA")) {
      const std::string time = Fields(line)[1];  // 12mmss.sss
      const double sentAt = std::atoi(time.substr(2, 2).c_str()) * 60 + Number(time.substr(4));
      EXPECT_LT(clockSeconds - sentAt, 2.5) << line;
    }
  }
  const double seconds = double(platform::Clock::Now() - start) / 1000.0;
  EXPECT_LE(double(stream.size()), seconds * 480.0 + 1.0);
  EXPECT_GE(double(stream.size()), seconds * 400.0);
  for (const auto& line : Lines(stream)) EXPECT_TRUE(HasValidChecksum(line)) << line;
}

// The u-blox receiver: nothing but whole UBX frames, NAV-PVT, NAV-DOP and
// NAV-SAT every second, one epoch's time of week apiece; SiRF's commands
// change nothing.
TEST_F(SimOutputTest, UbxReceiverSendsWholeFramesEachSecondAndObeysNoSirfCommand) {
  sim::SimReceiver receiver({.ubx = true});
  auto device = receiver.OpenDevice();
  ReadFor(*device, 1500);
  ASSERT_TRUE(Send(*device, "$PSRF100,0,9600,8,1,0*0C"));
  std::string stream = ReadFor(*device, 20000);
  // From the first whole frame on.
  stream.erase(0, stream.find("\xB5\x62\x01\x07"));
  std::vector<std::string> ids;
  std::set<std::uint32_t> epochs;
  std::size_t at = 0;
  for (std::size_t size; (size = sim::UbxFrameSize(std::string_view(stream).substr(at))) > 0; at += size) {
    const std::string frame = stream.substr(at, size);
    ids.push_back(frame.substr(2, 2));
    epochs.insert(*sim::UbxEpochTime(frame));
  }
  EXPECT_LT(stream.size() - at, 200u);  // the epoch still on the line
  ASSERT_GE(ids.size(), 57u);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(ids[i], std::string(i % 3 == 0 ? "\x01\x07" : i % 3 == 1 ? "\x01\x04" : "\x01\x35", 2)) << i;
  }
  EXPECT_EQ(epochs.size(), (ids.size() + 2) / 3);
  EXPECT_EQ(*epochs.rbegin() - *epochs.begin(), 1000 * (epochs.size() - 1));
  EXPECT_FALSE(receiver.InBinary());
  EXPECT_EQ(receiver.ReceiverBaud(), 4800u);
}

}  // namespace
