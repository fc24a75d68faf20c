// The port sources the simulated receiver registers: what --list-ports says
// of them and what the command line takes.
#include "platform/serial/serial_device.h"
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

}  // namespace
