// The port sources the simulated receiver registers: what --list-ports says
// of them and what the command line takes.
#include "platform/serial/serial.h"
#include "platform/serial/serial_device.h"
#include "platform/base/clock.h"
#include "sim/sim_receiver.h"
#include "tests/support/platform_harness.h"

namespace {

class SerialSourcesTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    sim::RegisterSerialSources();
  }
};

TEST_F(SerialSourcesTest, ListSaysWhatEachSourceIs) {
  const std::pair<std::string, std::string> cases[] = {
      {"sim", "simulated receiver"},
      {"sim:seed=7,baud=38400", "simulated receiver"},
      {"replay:/tmp/x.log,loop", "capture replay"},
      {"nosuchscheme:x", "unknown source"},
  };
  int com = 1;
  for (const auto& [source, description] : cases) platform::MapPort(com++, source);
  const auto map = platform::ListPortMap();
  ASSERT_EQ(map.size(), std::size(cases));
  for (std::size_t i = 0; i < map.size(); ++i) EXPECT_EQ(map[i].description, cases[i].second) << cases[i].first;
}

TEST_F(SerialSourcesTest, CommandLineTakesTheRegisteredSchemesAndNamesThemForAnUnknownOne) {
  EXPECT_EQ(platform::SourceProblem("sim"), "");
  EXPECT_EQ(platform::SourceProblem("sim:seed=3"), "");
  EXPECT_EQ(platform::SourceProblem("replay:/tmp/x.log"), "");
  EXPECT_EQ(platform::SourceProblem("ntrip:caster:2101"),
            "unknown source (a device path, tcp:HOST:PORT, gpsd[:HOST:PORT], sim or replay:PATH)");
}

// Each test's receiver is its own, though every test starts the clock at 0:
// one that a test before switched to SiRF binary is not the next test's.
TEST_F(SerialSourcesTest, EachStartOfTheClockHasReceiversOfItsOwn) {
  platform::MapPort(1, "sim");
  const auto sent = [](const std::string& text) {
    const HANDLE port = CreateFileW(L"COM1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
    const COMMTIMEOUTS timeouts{20, 15, 1000, 15, 1000};
    SetCommTimeouts(port, &timeouts);
    DWORD count = 0;
    WriteFile(port, text.data(), DWORD(text.size()), &count, nullptr);
    std::string received(2000, '\0');
    if (!ReadFile(port, received.data(), DWORD(received.size()), &count, nullptr)) count = 0;
    CloseHandle(port);
    return received.substr(0, count);
  };
  sent("$PSRF100,0,38400,8,1,0*3C\r\n");
  EXPECT_EQ(sent("").find("$GP"), std::string::npos) << "the receiver switched to binary";

  platform::Clock::UseVirtual(true);  // as the next test starts
  EXPECT_NE(sent("").find("$GP"), std::string::npos) << "a receiver of its own, sending NMEA";
}

}  // namespace
