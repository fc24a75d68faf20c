#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/screenshot_mode.h"
#include "sim/sim_receiver.h"

namespace {

// The program registers its source schemes before it reads the command line.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::RegisterSerialSources(); }
};

TEST_F(CommandLineTest, ReadsEveryOption) {
  const app::CommandLine line = app::ParseCommandLine({"--port", "COM1=sim", "--port", "COM9=tcp:host:10110",
                                                       "--root", "/tmp/gv", "--zoom", "2.5", "--screenshots",
                                                       "shots", "--list-ports"});
  EXPECT_EQ(line.error, "");
  ASSERT_EQ(line.ports.size(), 2u);
  EXPECT_EQ(line.ports[0], (std::pair<int, std::string>{1, "sim"}));
  EXPECT_EQ(line.ports[1], (std::pair<int, std::string>{9, "tcp:host:10110"}));
  EXPECT_EQ(line.root, "/tmp/gv");
  EXPECT_DOUBLE_EQ(line.zoom, 2.5);
  EXPECT_EQ(line.screenshotsDir, "shots");
  EXPECT_TRUE(line.listPorts);
  EXPECT_FALSE(line.help);
}

TEST_F(CommandLineTest, NoArgumentsIsAnInteractiveRunAtZoomOne) {
  const app::CommandLine line = app::ParseCommandLine({});
  EXPECT_EQ(line.error, "");
  EXPECT_TRUE(line.ports.empty());
  EXPECT_DOUBLE_EQ(line.zoom, 1.0);
  EXPECT_TRUE(line.screenshotsDir.empty());
}

TEST_F(CommandLineTest, RefusesWhatCannotBeUsed) {
  const std::vector<std::vector<std::string>> refused = {
      {"--port", "COM0=sim"},       // ports are COM1..COM9
      {"--port", "COM10=sim"},
      {"--port", "COM1="},          // no source
      {"--port", "COM1:sim"},
      {"--port"},                   // value missing
      {"--zoom", "0"},
      {"--zoom", "0.75"},           // below the handheld's size the pages do not fit
      {"--zoom", "2x"},
      {"--zoom", "nan"},
      {"--root", ""},
      {"--screenshots", ""},
      {"--transcript", ""},
      {"--transcript", "x.log", "--baud", "4801"},  // only the five rates of the Baud list
      {"--baud", "9600"},                          // a transcript's setting alone
      {"--tour", ""},
      {"--tour", "d", "--screenshots", "s"},       // one headless mode at a time
      {"--frobnicate"},
      {"--port", "COM1=tcp:host:99999"},  // TCP ports are 1..65535
      {"--port", "COM1=tcp:host:0"},
      {"--port", "COM1=tcp:host:gpsd"},
      {"--port", "COM1=tcp:host"},
      {"--port", "COM1=ttyUSB0"},         // a device path relative to the current folder
      {"--port", "COM1=simulator:x"},     // no such scheme
      {"--watch", ""},
      {"--watch", "ttyUSB0"},
      {"--watch", "gpsd:localhost"},      // HOST:PORT or nothing
      {"--watch", "sim", "--seconds", "0"},
      {"--watch", "sim", "--seconds", "1.5"},
      {"--watch", "sim", "--seconds", "99999999999"},
      {"--seconds", "5"},                 // a watch's setting alone
      {"--watch", "sim", "--transcript", "x.log"},
      {"--gpx"},                          // no log
      {"--gpx", "--version"},
      {"--gpx", "a.log", "--tour", "d"},
      {"--record", ""},
      {"--record", "f.log", "--transcript", "x.log"},  // a replay is no session to record
  };
  for (const auto& args : refused) {
    EXPECT_NE(app::ParseCommandLine(args).error, "") << args[0] << " " << (args.size() > 1 ? args[1] : "");
  }
}

TEST_F(CommandLineTest, SourcesThatCanStandBehindAPortPassAndARelativePathGetsAHint) {
  for (const char* source : {"/dev/ttyUSB0", "/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0", "sim",
                             "sim:seed=7", "replay:x.log,loop", "tcp:localhost:1", "tcp:[::1]:65535"}) {
    EXPECT_EQ(app::ParseCommandLine({"--port", std::string("COM2=") + source}).error, "") << source;
  }
  EXPECT_EQ(app::ParseCommandLine({"--port", "COM1=ttyUSB0"}).error,
            "--port COM1=ttyUSB0: a device path starts with / (did you mean /dev/ttyUSB0?)");
  EXPECT_NE(app::ParseCommandLine({"--port", "COM1=dev/rfcomm0"}).error.find("(did you mean /dev/rfcomm0?)"),
            std::string::npos);
}

TEST_F(CommandLineTest, TranscriptAtTheDefaultOrAChosenRate) {
  app::CommandLine line = app::ParseCommandLine({"--transcript", "bu353s4.log"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.transcriptCapture, "bu353s4.log");
  EXPECT_EQ(line.baud, 4800u);
  line = app::ParseCommandLine({"--baud", "57600", "--transcript", "bu353s4.log"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.baud, 57600u);
  EXPECT_EQ(app::ParseCommandLine({"--tour", "docs"}).tourDir, "docs");
}

TEST_F(CommandLineTest, WatchRecordAndGpx) {
  app::CommandLine line =
      app::ParseCommandLine({"--watch", "gpsd", "--seconds", "40", "--baud", "9600", "--record", "problem.log"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.watchSource, "gpsd");
  EXPECT_EQ(line.watchSeconds, 40);
  EXPECT_EQ(line.baud, 9600u);
  EXPECT_EQ(line.recordFile, "problem.log");
  EXPECT_EQ(app::ParseCommandLine({"--watch", "/dev/ttyUSB0"}).watchSeconds, 0) << "until it ends";
  EXPECT_EQ(app::ParseCommandLine({"--port", "COM1=sim", "--record", "r.log"}).error, "") << "with a session";

  line = app::ParseCommandLine({"--gpx", "a.log", "b/c.log", "--root", "r"});
  EXPECT_EQ(line.error, "");
  EXPECT_TRUE(line.gpx);
  EXPECT_EQ(line.gpxLogs, (std::vector<std::string>{"a.log", "b/c.log"}));
  EXPECT_TRUE(app::ParseCommandLine({"--version"}).version);
}

TEST(ScreenshotFileNameTest, NumbersFromOneAndKeepsNamesShellFriendly) {
  EXPECT_EQ(app::ScreenshotFileName(0, "GPS Status"), "01-gps-status.png");
  EXPECT_EQ(app::ScreenshotFileName(2, "Position View"), "03-position-view.png");
  EXPECT_EQ(app::ScreenshotFileName(7, "About"), "08-about.png");
  EXPECT_EQ(app::ScreenshotFileName(0, "../x"), "01----x.png");  // never leaves the folder
}

}  // namespace
