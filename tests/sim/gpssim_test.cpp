// The gpssim tool: a receiver on a pseudo-terminal, read through a real
// termios port on the real clock.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "sim/ubx_frames.h"
#include "tests/sim/port_reader.h"
#include "tests/support/platform_harness.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

class GpssimProcess {
 public:
  explicit GpssimProcess(std::vector<std::string> args) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), Path());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    m_output = out[0];
  }
  ~GpssimProcess() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_output >= 0) ::close(m_output);
  }
  static std::string Path() { return std::string(GPSVIEW_BINARY_DIR) + "/gpssim"; }
  // The first line it prints. Generous limits: a sanitizer build on a busy
  // machine starts slowly, and a healthy run never waits for them.
  std::string FirstLine() {
    std::string line;
    char c = 0;
    pollfd p{m_output, POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0 && ::read(m_output, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  // Waits (briefly) for the process to end; its exit status, or -1.
  int ExitStatus(int withinMs) {
    for (int waited = 0; waited < withinMs; waited += 10) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      ::usleep(10000);
    }
    return -1;
  }

 private:
  pid_t m_pid = -1;
  int m_output = -1;
};

int OpenSerial(const std::string& path, speed_t speed) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return fd;
  termios t{};
  ::tcgetattr(fd, &t);
  ::cfmakeraw(&t);
  ::cfsetspeed(&t, speed);
  ::tcsetattr(fd, TCSANOW, &t);
  return fd;
}

void SetSpeed(int fd, speed_t speed) {
  termios t{};
  ::tcgetattr(fd, &t);
  ::cfsetspeed(&t, speed);
  ::tcsetattr(fd, TCSANOW, &t);
}

// Reads until `done` says so or `ms` of real time have passed.
template <typename Done>
std::string ReadUntil(int fd, int ms, Done done) {
  std::string text;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end && !done(text)) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) text.append(buffer, std::size_t(n));
  }
  return text;
}

class GpssimTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    if (!std::filesystem::exists(GpssimProcess::Path())) GTEST_SKIP() << "gpssim not built";
  }
};

TEST_F(GpssimTest, ServesTheReceiverOnAPseudoTerminal) {
  GpssimProcess gpssim({"--seed", "4"});
  const std::string path = gpssim.FirstLine();
  ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
  const int fd = OpenSerial(path, B4800);
  ASSERT_GE(fd, 0);

  const auto twoGga = [](const std::string& s) { return simtest::LinesStartingWith(simtest::Lines(s), "$GPGGA").size() >= 2; };
  const auto lines = simtest::Lines(ReadUntil(fd, 2500, twoGga));
  ASSERT_GE(simtest::LinesStartingWith(lines, "$GPGGA").size(), 2u);
  for (const auto& line : lines) EXPECT_TRUE(simtest::HasValidChecksum(line)) << line;

  ASSERT_EQ(::write(fd, "$PSRF201,1*39\r\n", 16), 16);
  const auto cis = [](const std::string& s) { return s.find("$CIS") != std::string::npos; };
  EXPECT_TRUE(cis(ReadUntil(fd, 1500, cis)));

  // The port at another rate reads garbage.
  SetSpeed(fd, B38400);
  ReadUntil(fd, 100, [](const std::string&) { return false; });
  const std::string garbage = ReadUntil(fd, 1200, [](const std::string&) { return false; });
  EXPECT_FALSE(garbage.empty());
  EXPECT_EQ(garbage.find("$G"), std::string::npos);
  ::close(fd);
}

// With --ubx the terminal carries whole u-blox frames: NAV-PVT, NAV-DOP, NAV-SAT.
TEST_F(GpssimTest, ServesTheUbxReceiver) {
  GpssimProcess gpssim({"--ubx"});
  const int fd = OpenSerial(gpssim.FirstLine(), B4800);
  ASSERT_GE(fd, 0);
  const auto wholeEpoch = [](const std::string& s) {
    const std::size_t pvt = s.find("\xB5\x62\x01\x07");
    if (pvt == std::string::npos) return false;
    const std::size_t size = sim::UbxFrameSize(std::string_view(s).substr(pvt));
    return size > 0 && s.find("\xB5\x62\x01\x35", pvt + size) != std::string::npos;
  };
  const std::string stream = ReadUntil(fd, 5000, wholeEpoch);
  EXPECT_TRUE(wholeEpoch(stream));
  EXPECT_EQ(stream.find("$G"), std::string::npos);
  ::close(fd);
}

TEST_F(GpssimTest, UnpluggedReceiverEndsTheServer) {
  GpssimProcess gpssim({"--unplug", "200"});
  ASSERT_EQ(gpssim.FirstLine().rfind("/dev/pts/", 0), 0u);
  EXPECT_EQ(gpssim.ExitStatus(10000), 0);
}

TEST_F(GpssimTest, HelpExplainsTheOptionsAndBadOptionsAreRefused) {
  GpssimProcess help({"--help"});
  const std::string first = help.FirstLine();
  EXPECT_EQ(first.rfind("Usage: gpssim", 0), 0u) << first;
  EXPECT_EQ(help.ExitStatus(10000), 0);

  GpssimProcess bad({"--colour", "red"});
  EXPECT_EQ(bad.ExitStatus(10000), 2);
}

}  // namespace
