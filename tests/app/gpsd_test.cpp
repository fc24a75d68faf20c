// gpsview beside the real gpsd: gpsd serves the simulated receiver from a
// pseudo-terminal (gpssim), read-only and never reconfiguring it, and
// `gpsview --watch gpsd:127.0.0.1:PORT` shows position and bars. Real time by
// necessity: bounded waits on conditions, no fixed sleeps.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;

// The receiver finds its first fix 8 s after power-on; gpsview opens the
// port a second after its start and then waits 3 s.
constexpr int kFixWithinMs = 30000;
constexpr int kStartWithinMs = 10000;

std::string FindGpsd() {
  for (const char* folder : {"/usr/sbin", "/usr/local/sbin", "/sbin", "/usr/bin"}) {
    const fs::path path = fs::path(folder) / "gpsd";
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

bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(std::uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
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
  const std::string gpsd = FindGpsd();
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

}  // namespace
