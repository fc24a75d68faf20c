// gpsview beside the real gpsd: gpsd serves the simulated receiver from a
// pseudo-terminal (gpssim), read-only and never reconfiguring it, and
// `gpsview --watch gpsd:127.0.0.1:PORT` shows position and bars; gpsd reads
// real receivers' recordings (gpsfake), and the watch shows them as the
// recordings' .chk says gpsd reads them. Real time by necessity: bounded
// waits on conditions, no fixed sleeps.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <poll.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "reception/constellations.h"
#include "tests/platform/serial/loopback_listener.h"
#include "tests/support/child_process.h"
#include "tests/support/harness.h"
#include "tests/support/recordings.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;

// The receiver finds its first fix 8 s after power-on; gpsview opens the
// port a second after its start and then waits 3 s.
constexpr int kFixWithinMs = 30000;
constexpr int kStartWithinMs = 10000;

std::string FindProgram(const char* name) {
  for (const char* folder : {"/usr/sbin", "/usr/local/sbin", "/sbin", "/usr/bin", "/usr/local/bin"}) {
    const fs::path path = fs::path(folder) / name;
    if (::access(path.c_str(), X_OK) == 0) return path.string();
  }
  return {};
}

// A port no one listens on now, for this run's gpsd.
int FreeTcpPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// A connection to the port on the loopback, or -1.
int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(std::uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  ::close(fd);
  return -1;
}

bool Accepts(int port) {
  const int fd = Connect(port);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class GpsdTest : public testsupport::GpsViewTest {
 protected:
  // gpsd missing or not starting skips the test, unless the run requires it
  // (./run.sh test, which installs it).
  void Unavailable(const std::string& why) {
    if (std::getenv("GPSVIEW_REQUIRE_GPSD")) {
      FAIL() << why;
    } else {
      GTEST_SKIP() << why;
    }
  }
};

bool HasBar(const QJsonObject& status) {
  for (const QJsonValue& channel : status["channels"].toArray()) {
    if (channel["bar"].toInt() > 0 && channel["colour"].toString() != "none") return true;
  }
  return false;
}

TEST_F(GpsdTest, AWatchThroughGpsdShowsPositionAndBars) {
  const std::string gpsd = FindProgram("gpsd");
  if (gpsd.empty()) return Unavailable("gpsd is not installed (apt-get install gpsd); the test against it is skipped");

  ChildProcess receiver({GPSVIEW_BINARY_DIR "/gpssim"});
  const auto pty = receiver.ReadLine(kStartWithinMs);
  ASSERT_TRUE(pty) << "gpssim gave no pseudo-terminal";
  // gpsd started as root gives up root for its own user after opening the
  // device; the terminal stays open to it whoever reopens it.
  ASSERT_EQ(::chmod(pty->c_str(), 0666), 0);

  const int port = FreeTcpPort();
  ASSERT_GT(port, 0);
  const fs::path gpsdLog = fs::path(TempDir()) / "gpsd.log";
  // -b: read-only, -n: read the device before any client asks, -N: in the
  // foreground; the receiver's own rate, so gpsd does not hunt for it.
  ChildProcess daemon({gpsd, "-b", "-n", "-N", "-s", "4800", "-S", std::to_string(port), *pty}, {},
                      gpsdLog.string());
  const auto startBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWithinMs);
  while (!Accepts(port)) {
    if (daemon.Wait(0) >= 0 || std::chrono::steady_clock::now() > startBy) {
      return Unavailable("gpsd did not start: " + FileText(gpsdLog));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  const fs::path watchErrors = fs::path(TempDir()) / "watch.err";
  ChildProcess watch({GPSVIEW_BINARY_DIR "/gpsview", "--watch", "gpsd:127.0.0.1:" + std::to_string(port),
                      "--seconds", "40"},
                     {"QT_QPA_PLATFORM=offscreen"}, watchErrors.string());
  const auto fixBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFixWithinMs);
  int expectedSecond = 0;
  QJsonObject shown;
  while (std::chrono::steady_clock::now() < fixBy) {
    const auto line = watch.ReadLine(kFixWithinMs);
    ASSERT_TRUE(line) << "the watch ended early: " << FileText(watchErrors);
    const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(*line)).object();
    ASSERT_EQ(record["t"].toInt(), expectedSecond++) << *line;
    ASSERT_FALSE(record.contains("messages")) << *line;
    const QString fix = record["status"].toObject()["fix"].toString();
    if ((fix == "2D" || fix == "3D") && record["published"].toObject()["latitude"].toDouble() != 0 &&
        HasBar(record["status"].toObject())) {
      shown = record;
      break;
    }
  }
  ASSERT_FALSE(shown.isEmpty()) << "no fix, position and bars within " << kFixWithinMs << " ms";
  // The walker starts near -27.4698, 153.0251: 27°28' S, 153°01' E in the packed unit.
  EXPECT_NEAR(shown["published"].toObject()["latitude"].toDouble(), -27.28, 0.01);
  EXPECT_NEAR(shown["published"].toObject()["longitude"].toDouble(), 153.01, 0.01);

  watch.Signal(SIGINT);
  EXPECT_EQ(watch.Wait(kStartWithinMs), 130);
  EXPECT_EQ(FileText(watchErrors), "");
}

// Stands between gpsview and gpsd, passing bytes both ways and keeping
// what gpsd sent. gpsview connects to it before gpsd runs, so that it sees a
// recording gpsfake plays from its start.
class Relay {
 public:
  Relay(int viewer, int gpsd) : m_viewer(viewer), m_gpsd(gpsd), m_thread([this] { Pass(); }) {}
  // Either end going away ends it; so does the test ending early.
  ~Relay() {
    ::shutdown(m_viewer, SHUT_RDWR);
    ::shutdown(m_gpsd, SHUT_RDWR);
    if (m_thread.joinable()) m_thread.join();
    ::close(m_viewer);
    ::close(m_gpsd);
  }
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // What gpsd sent, once both ends are done.
  const std::string& FromGpsd() {
    if (m_thread.joinable()) m_thread.join();
    return m_fromGpsd;
  }

 private:
  static bool SendAll(int fd, const char* bytes, std::size_t count) {
    for (std::size_t sent = 0; sent < count;) {
      const ssize_t n = ::send(fd, bytes + sent, count - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += std::size_t(n);
    }
    return true;
  }
  void Pass() {
    pollfd ends[2] = {{m_viewer, POLLIN, 0}, {m_gpsd, POLLIN, 0}};
    char buffer[65536];
    for (bool open = true; open && ::poll(ends, 2, -1) > 0;) {
      for (int from = 0; from < 2 && open; ++from) {
        if (!ends[from].revents) continue;
        const ssize_t n = ::recv(ends[from].fd, buffer, sizeof buffer, 0);
        if (from == 1 && n > 0) m_fromGpsd.append(buffer, std::size_t(n));
        open = n > 0 && SendAll(ends[1 - from].fd, buffer, std::size_t(n));
      }
    }
    ::shutdown(m_viewer, SHUT_RDWR);
    ::shutdown(m_gpsd, SHUT_RDWR);
  }

  int m_viewer, m_gpsd;
  std::string m_fromGpsd;
  std::thread m_thread;
};

// A satellite as gpsd names it: constellation and number within it.
using Satellite = std::pair<std::string, int>;

struct SatelliteFacts {
  std::set<int> snrs;
  std::set<bool> used;
};

// What gpsd reported in its JSON lines (a recording's .chk, or what it sent
// through the relay): the fixes by time of day, each satellite's SNRs and
// used flags.
struct GpsdFacts {
  struct Fix {
    double latitude, longitude;
    int mode;
  };
  std::map<std::string, std::vector<Fix>> fixes;  // "HH:MM:SS"
  std::map<Satellite, SatelliteFacts> satellites;

  explicit GpsdFacts(const std::string& lines) {
    static const char* const kSystems[] = {"GPS", "SBAS", "Galileo", "BeiDou", "IMES", "QZSS", "GLONASS", "NavIC"};
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("{")) continue;
      const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      if (report["class"] == "TPV" && report.contains("time") && report.contains("lat") && report["mode"].toInt() >= 2) {
        fixes[report["time"].toString().mid(11, 8).toStdString()].push_back(
            {report["lat"].toDouble(), report["lon"].toDouble(), report["mode"].toInt()});
      } else if (report["class"] == "SKY") {
        for (const QJsonValue& entry : report["satellites"].toArray()) {
          const int gnssId = entry["gnssid"].toInt(-1);
          if (gnssId < 0 || gnssId > 7) continue;
          SatelliteFacts& facts = satellites[{kSystems[gnssId], entry["svid"].toInt()}];
          if (entry.toObject().contains("ss")) facts.snrs.insert(int(std::nearbyint(entry["ss"].toDouble())));
          facts.used.insert(entry["used"].toBool());
        }
      }
    }
  }
};

// Degrees of the published position unit (degrees + minutes / 100).
double Degrees(double packed) {
  const double whole = std::trunc(packed);
  return whole + (packed - whole) * 100 / 60;
}

gnss::System SystemNamed(const QString& name) {
  for (const gnss::System system : {gnss::System::kGps, gnss::System::kSbas, gnss::System::kGlonass,
                                    gnss::System::kGalileo, gnss::System::kBeiDou, gnss::System::kQzss,
                                    gnss::System::kNavIc}) {
    if (name == gnss::SystemName(system)) return system;
  }
  return gnss::System::kNone;
}

struct Replayed {
  const char* recording;
  const char* cycle;  // gpsfake's pause between packets: the recording lasts long enough to watch
  std::vector<std::string> systems;  // the constellations the rows must show
};

void PrintTo(const Replayed& replayed, std::ostream* out) { *out << replayed.recording; }

class GpsfakeTest : public GpsdTest, public testing::WithParamInterface<Replayed> {};

// gpsfake plays the recording to gpsd once; gpsview watches through a relay
// that it reached before gpsd started. Each second's position must be the
// one the .chk gives at the time shown, with the fix of that moment; each
// row a satellite the .chk lists in that constellation, with an SNR the
// .chk gives it, and green or blue as this gpsd reported it used (gpsd's
// versions differ in which satellites a TSIP receiver used).
TEST_P(GpsfakeTest, AWatchThroughGpsdShowsARecordingAsItsChkReadsIt) {
  const Replayed& replayed = GetParam();
  const std::string gpsfake = FindProgram("gpsfake");
  if (gpsfake.empty() || FindProgram("gpsd").empty()) {
    return Unavailable("gpsfake is not installed (apt-get install gpsd gpsd-clients); the test against it is skipped");
  }
  const std::string recording = testsupport::RecordingPath(replayed.recording);
  const GpsdFacts chk(FileText(recording + ".chk"));

  LoopbackListener front;
  ASSERT_TRUE(front.Listen());
  const fs::path watchErrors = fs::path(TempDir()) / "watch.err";
  ChildProcess watch({GPSVIEW_BINARY_DIR "/gpsview", "--watch", "gpsd:127.0.0.1:" + std::to_string(front.Port()),
                      "--seconds", "120"},
                     {"QT_QPA_PLATFORM=offscreen"}, watchErrors.string());
  const int viewer = front.Accept(kStartWithinMs);
  ASSERT_GE(viewer, 0) << "gpsview did not connect: " << FileText(watchErrors);

  const int port = FreeTcpPort();
  ASSERT_GT(port, 0);
  const fs::path gpsfakeLog = fs::path(TempDir()) / "gpsfake.log";
  // -1: the recording once; -W 2: gpsfake and its gpsd end 2 s after it.
  ChildProcess player({gpsfake, "-1", "-q", "-W", "2", "-c", replayed.cycle, "-P", std::to_string(port), recording},
                      {}, gpsfakeLog.string(), ChildProcess::Group::kOwn);
  int gpsd = -1;
  const auto startBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWithinMs);
  while ((gpsd = Connect(port)) < 0) {
    if (player.Wait(0) >= 0 || std::chrono::steady_clock::now() > startBy) {
      ::close(viewer);
      return Unavailable("gpsfake did not start gpsd: " + FileText(gpsfakeLog));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Relay relay(viewer, gpsd);

  std::vector<QJsonObject> records;
  while (const auto line = watch.ReadLine(kFixWithinMs)) {
    records.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(*line)).object());
  }
  EXPECT_EQ(watch.Wait(kStartWithinMs), 1) << "the watch ends when gpsd goes away";
  EXPECT_EQ(FileText(watchErrors), "");
  EXPECT_GE(player.Wait(kStartWithinMs), 0);
  const GpsdFacts sent(relay.FromGpsd());

  std::set<std::string> positionsAgreeing, systemsShown;
  for (const QJsonObject& record : records) {
    SCOPED_TRACE(QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString());
    const QJsonObject position = record["position"].toObject(), published = record["published"].toObject();
    const std::string time = position["time"].toString().toStdString();
    if (const auto fixes = chk.fixes.find(time); fixes != chk.fixes.end()) {
      const double latitude = Degrees(published["latitude"].toDouble());
      const double longitude = Degrees(published["longitude"].toDouble());
      const std::string fix = position["fix"].toString().left(2).toStdString();
      const bool agrees = std::any_of(fixes->second.begin(), fixes->second.end(), [&](const GpsdFacts::Fix& f) {
        return std::abs(f.latitude - latitude) < 1e-5 && std::abs(f.longitude - longitude) < 1e-5 &&
               fix == (f.mode == 3 ? "3D" : "2D");
      });
      EXPECT_TRUE(agrees) << "position at " << time;
      if (agrees) positionsAgreeing.insert(time);
    }
    std::set<Satellite> rows;
    for (const QJsonValue& channel : record["status"].toObject()["channels"].toArray()) {
      const QString shown = channel["prn"].toString();
      if (shown.isEmpty() || shown == "00") continue;
      const QString systemName = channel["system"].toString();
      // "44" as gpsd's NMEA numbers SBAS 131, or "S131": the number within the constellation.
      const bool lettered = shown.front().isLetter();
      const gnss::SatelliteId id = gnss::Identify(SystemNamed(systemName), (lettered ? shown.mid(1) : shown).toInt());
      const Satellite satellite{systemName.toStdString(), id.number};
      systemsShown.insert(satellite.first);
      EXPECT_TRUE(rows.insert(satellite).second) << systemName.toStdString() << " " << shown.toStdString() << " twice";
      const auto facts = chk.satellites.find(satellite);
      if (facts == chk.satellites.end()) {
        ADD_FAILURE() << systemName.toStdString() << " " << shown.toStdString() << " unknown to gpsd";
        continue;
      }
      EXPECT_TRUE(facts->second.snrs.count(channel["snr"].toString().toInt()))
          << systemName.toStdString() << " " << shown.toStdString() << " SNR " << channel["snr"].toString().toStdString();
      const QString colour = channel["colour"].toString();
      if (colour == "none") continue;
      const auto reported = sent.satellites.find(satellite);
      ASSERT_NE(reported, sent.satellites.end()) << systemName.toStdString() << " " << shown.toStdString();
      EXPECT_TRUE(reported->second.used.count(colour == "green"))
          << systemName.toStdString() << " " << shown.toStdString() << " " << colour.toStdString();
    }
  }
  EXPECT_GE(positionsAgreeing.size(), 3u) << records.size() << " seconds watched";
  for (const std::string& system : replayed.systems) EXPECT_TRUE(systemsShown.count(system)) << system;
}

INSTANTIATE_TEST_SUITE_P(Recordings, GpsfakeTest,
                         testing::Values(Replayed{"ublox-neo-m8t.log", "0.05", {"GPS", "SBAS"}},
                                         Replayed{"trimble-lassen_iq.log", "0.1", {"GPS"}}),
                         [](const testing::TestParamInfo<Replayed>& info) {
                           return testsupport::RecordingTestName(
                               testing::TestParamInfo<std::string>(info.param.recording, info.index));
                         });

}  // namespace
