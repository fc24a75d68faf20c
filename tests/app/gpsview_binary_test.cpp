// The built program, run as a user runs it.
#include <QImage>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/harness.h"
#include "tests/support/recordings.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the shell could not be started or did not exit normally. Exit codes run
// from 0 to 255, so -1 cannot be mistaken for one.
struct Outcome {
  int status = -1;
  std::string output;  // standard output and standard error
};

// Runs the command through the shell and collects its standard output; a caller that wants
// standard error must redirect it in the command.
Outcome RunShell(const std::string& command) {
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  // The pipe is read until fread returns 0, before pclose waits for the shell, so long output
  // arrives complete in pieces of up to 4096 bytes.
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) outcome.output.append(buffer.data(), n);
  // pclose returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512 and
  // has to be unpacked.
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// The arguments go to the shell unquoted so that it splits them into words; a path that may hold
// spaces needs its own quotes from the caller.
Outcome RunGpsview(const std::string& arguments) {
  return RunShell("QT_QPA_PLATFORM=offscreen '" GPSVIEW_BINARY_DIR "/gpsview' " + arguments + " 2>&1");
}

// Standard error alone, with the session naming no runtime folder (ssh, su,
// a container) and a temporary folder of the test's own.
Outcome RunGpsviewErrors(const std::string& arguments, const std::string& tempDir) {
  // The order of the redirections matters: standard error is pointed at the pipe first, then
  // standard output alone is dropped. The other way round both would be lost.
  return RunShell("env -u XDG_RUNTIME_DIR TMPDIR='" + tempDir + "' QT_QPA_PLATFORM=offscreen '" GPSVIEW_BINARY_DIR
                  "/gpsview' " + arguments + " 2>&1 >/dev/null");
}

class GpsviewBinaryTest : public testsupport::GpsViewTest {
 protected:
  void SetUp() override {
    GpsViewTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so an unbuilt target gives this
    // message instead of a string of shell errors.
    ASSERT_TRUE(fs::exists(GPSVIEW_BINARY_DIR "/gpsview")) << "build the gpsview target first";
  }
};

TEST_F(GpsviewBinaryTest, CommandLineAnswers) {
  struct Case {
    const char* arguments;
    int status;
    const char* saying;
  };
  const Case cases[] = {
      {"--help", 0, "--screenshots DIR"},
      {"--list-ports --port COM3=sim --port COM5=replay:/nowhere.log", 0, "COM3  sim"},
      {"--list-ports --port COM5=replay:/nowhere.log", 0, "COM5  replay:/nowhere.log"},
      {"--port COM12=sim", 2, "--port wants COMn=SOURCE"},
      {"--bogus", 2, "unknown option: --bogus"},
      {"--port COM1=ttyUSB0", 2, "(did you mean /dev/ttyUSB0?)"},
      {"--list-ports --port COM5=" GPSVIEW_BINARY_DIR "/ttyNone", 0, "COM5  " GPSVIEW_BINARY_DIR "/ttyNone  does not exist"},
      {"--transcript " GPSVIEW_BINARY_DIR, 1, "gpsview: cannot read " GPSVIEW_BINARY_DIR ": Is a directory"},
      {"--transcript " GPSVIEW_BINARY_DIR "/none.log", 1, "none.log: No such file or directory"},
      {"--version", 0, "gpsview " GPSVIEW_VERSION "\n"},
      {"--list-ports --port COM2=gpsd", 0, "COM2  gpsd  receiver served by gpsd at localhost:2947"},
      {"--watch gpsd:localhost", 2, "gpsd: wants HOST:PORT"},
      {"--seconds 5", 2, "--seconds goes with --watch"},
      {"--zoom 0.5", 2, "--zoom wants a number from 1 to 16"},
      {"--watch sim --record " GPSVIEW_BINARY_DIR, 1, "cannot write " GPSVIEW_BINARY_DIR ": Is a directory"},
      {"--gpx " GPSVIEW_BINARY_DIR "/none.log", 1, "cannot read " GPSVIEW_BINARY_DIR "/none.log"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunGpsview(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.saying), std::string::npos) << c.arguments << "\n" << outcome.output;
  }
}

TEST_F(GpsviewBinaryTest, ScreenshotModeSavesEveryPageOfTheSheet) {
  const fs::path shots = fs::path(TempDir()) / "shots";
  const fs::path root = fs::path(TempDir()) / "root";
  const Outcome outcome =
      RunGpsview("--port COM1=sim --root '" + root.string() + "' --screenshots '" + shots.string() + "'");
  ASSERT_EQ(outcome.status, 0) << outcome.output;

  const char* const names[] = {"01-gps-status.png", "02-position.png", "03-position-view.png",
                               "04-protocol.png",   "05-message.png",  "06-sbas.png",
                               "07-lowpower.png",   "08-about.png",    "09-sky.png"};
  QImage previous;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    QImage image(QString::fromStdString((shots / name).string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 240);  // the whole sheet at the handheld's width
    EXPECT_NE(image, previous);     // each file shows its own page
    previous = image;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(shots), fs::directory_iterator()), 9);
}

// The whole log lines below a root's log folder, counting any torn one as -1000.
int LoggedLines(const fs::path& root) {
  // getline removes the newline but leaves the carriage return, so the pattern ends with \r and a
  // line cut short before it does not match.
  static const std::regex kLine(R"(\d{8},\d{6},-?\d+\.\d{6},-?\d+\.\d{6}\r)");
  int lines = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root / "Tolm_POSITION_LOG")) {
    std::ifstream log(entry.path());
    // One torn line outweighs the whole ones: 30 good lines and one torn give -970, which can meet
    // neither check of the test below.
    for (std::string line; std::getline(log, line);) lines += std::regex_match(line, kLine) ? 1 : -1000;
  }
  return lines;
}

// Two tours at once on one root start their series in the same UTC second
// (their receivers share the time), so both write one file.
TEST_F(GpsviewBinaryTest, TwoProgramsOnOneRootKeepEveryLogLineWhole) {
  const fs::path dir(TempDir());
  // A tour alone on its own root gives the count to expect. It must be above ten, or the
  // comparison at the end could hold with nothing logged.
  ASSERT_EQ(RunGpsview("--tour '" + (dir / "solo").string() + "' --root '" + (dir / "one").string() + "'").status, 0);
  const int oneTour = LoggedLines(dir / "one");
  ASSERT_GT(oneTour, 10);

  const auto tour = [&](const char* name) {
    return "QT_QPA_PLATFORM=offscreen '" GPSVIEW_BINARY_DIR "/gpsview' --tour '" + (dir / name).string() +
           "' --root '" + (dir / "shared").string() + "' >/dev/null 2>&1";
  };
  // The first tour runs in the background beside the second, and wait holds the shell until both
  // have ended, so the log is complete when it is counted.
  ASSERT_EQ(std::system(("(" + tour("a") + " & " + tour("b") + "; wait)").c_str()), 0);
  // A lost line makes the sum too small, and two lines run together count as torn.
  EXPECT_EQ(LoggedLines(dir / "shared"), 2 * oneTour);
}

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Each mode that writes to standard output: on a full disk it says so and
// ends with status 3; a reader that goes away (| head) ends it quietly.
TEST_F(GpsviewBinaryTest, OutputThatCannotBeWrittenSaysSoAndAReaderGoneEndsQuietly) {
  const fs::path dir(TempDir());
  {
    std::ofstream log(dir / "long.log", std::ios::binary);  // more than a pipe holds as GPX
    for (int i = 0; i < 3000; ++i) log << "20070408,0953" << std::setw(2) << std::setfill('0') << i % 60 << ",153.031201,-27.126404\r\n";
  }
  const std::string modes[] = {"--gpx '" + (dir / "long.log").string() + "'",
                               "--transcript " + testsupport::RecordingPath("bu353s4.log"),
                               "--watch sim --seconds 30"};
  const std::string program = "QT_QPA_PLATFORM=offscreen '" GPSVIEW_BINARY_DIR "/gpsview' ";
  for (const std::string& mode : modes) {
    SCOPED_TRACE(mode);
    const Outcome full = RunShell(program + mode + " 2>&1 >/dev/full");
    EXPECT_EQ(full.status, 3);
    EXPECT_NE(full.output.find("gpsview: cannot write standard output: No space left on device; "), std::string::npos)
        << full.output;

    const Outcome headed = RunShell("{ " + program + mode + " 2>'" + (dir / "err").string() + "'; echo $? >'" +
                                    (dir / "status").string() + "'; } | head -1 >/dev/null");
    EXPECT_EQ(ReadText(dir / "status"), "0\n");
    EXPECT_EQ(ReadText(dir / "err"), "");
  }
}

// A start without a display (the headless modes) says nothing on stderr:
// Qt gets the runtime folder it asks for, made for the user alone.
TEST_F(GpsviewBinaryTest, AHeadlessStartIsQuiet) {
  const fs::path temp = fs::path(TempDir()) / "tmp";
  fs::create_directories(temp);
  // The elements must share one type for the loop to deduce its list, hence the explicit
  // std::string around the plain literal.
  for (const std::string& arguments :
       {"--transcript " + testsupport::RecordingPath("bu353s4.log"), std::string("--watch sim --seconds 1"),
        "--port COM1=sim --root '" + TempDir() + "' --screenshots '" + TempDir() + "/shots'"}) {
    const Outcome outcome = RunGpsviewErrors(arguments, temp.string());
    EXPECT_EQ(outcome.status, 0) << arguments;
    EXPECT_EQ(outcome.output, "") << arguments;
  }
  // lstat does not follow links, so a symbolic link under this name would fail the directory
  // check.
  struct stat folder{};
  ASSERT_EQ(lstat((temp / ("runtime-" + std::string(getpwuid(geteuid())->pw_name))).c_str(), &folder), 0);
  EXPECT_TRUE(S_ISDIR(folder.st_mode));
  // The mask drops the file type bits, leaving the permissions: everything for the owner, nothing
  // for group and others.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

}  // namespace
