// The live watch, driven on the virtual clock: how each way of ending comes
// out (seconds up, the session over, a signal) and that it never sends.
#include "app/watch_mode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/socket.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/gps_view_app.h"
#include "link/gps_port.h"
#include "reception/receiver_state.h"
#include "sim/sim_receiver.h"
#include "tests/platform/serial/loopback_listener.h"
#include "tests/support/child_process.h"
#include "tests/support/harness.h"
#include "tests/support/recordings.h"

namespace {

struct Watched {
  std::shared_ptr<app::WatchRun> run;
  std::vector<QJsonObject> lines;
};

class WatchTest : public testsupport::GpsViewTest {
 protected:
  // Schedules the watch; `before` runs after it is set up (to put a receiver
  // of the test's own behind COM1, or to schedule a signal).
  Watched Watch(const app::WatchOptions& options, const std::function<void()>& before = {}) {
    Watched watched;
    watched.run = app::ScheduleWatch(options, [&watched, this](const std::string& line) {
      watched.lines.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
      return watched.lines.size() > m_linesTaken ? m_outputAfter : app::StandardOutput::State::kOpen;
    });
    if (before) before();
    EXPECT_EQ(theApp.InitInstance(), FALSE);
    EXPECT_FALSE(g_gpsPort.IsOpen()) << "the port is closed at the end";
    return watched;
  }
  // The output takes this many lines, then is in this state.
  std::size_t m_linesTaken = std::size_t(-1);
  app::StandardOutput::State m_outputAfter = app::StandardOutput::State::kOpen;
};

std::string Messages(const QJsonObject& line) {
  return QJsonDocument(line["messages"].toArray()).toJson(QJsonDocument::Compact).toStdString();
}

TEST_F(WatchTest, WritesALineForEachSecondUntilTheSecondsAreUp) {
  const Watched watched = Watch({"replay:" + testsupport::RecordingPath("bu353s4.log"), 8, 4800});
  EXPECT_EQ(watched.run->end, app::WatchRun::End::kTimeUp);
  EXPECT_EQ(app::WatchExitStatus(*watched.run), 0);
  ASSERT_EQ(watched.lines.size(), 9u);
  for (int t = 0; t <= 8; ++t) EXPECT_EQ(watched.lines[t]["t"].toInt(), t);
  const QJsonObject& last = watched.lines.back();
  EXPECT_EQ(last["status"]["fix"].toString(), "3D");
  EXPECT_TRUE(last["position"]["latitude"].toString().startsWith(QString::fromUtf8("37°47'"))) << last["position"]["latitude"].toString().toStdString();
}

TEST_F(WatchTest, EndsWithTheSessionAndSaysWhy) {
  // The receiver unplugged mid-session, as when gpsd goes away.
  const Watched watched = Watch({"sim:unplug=6000", 0, 4800});
  EXPECT_EQ(watched.run->end, app::WatchRun::End::kSessionOver);
  EXPECT_EQ(app::WatchExitStatus(*watched.run), 1);
  ASSERT_FALSE(watched.lines.empty());
  EXPECT_EQ(Messages(watched.lines.back()), R"(["ReadFile cann't work"])");
  EXPECT_LE(watched.lines.back()["t"].toInt(), 8);
}

TEST_F(WatchTest, EndsAtTheFirstLineThatCannotBeWritten) {
  // Each with a receiver of its own, starting from power-on.
  const struct {
    const char* source;
    app::StandardOutput::State output;
    app::WatchRun::End end;
    int status;
  } cases[] = {{"sim:seed=3", app::StandardOutput::State::kReaderGone, app::WatchRun::End::kReaderGone, 0},
               {"sim:seed=4", app::StandardOutput::State::kFailed, app::WatchRun::End::kOutputFailed, 3}};
  for (const auto& c : cases) {
    m_linesTaken = 6;
    m_outputAfter = c.output;
    const Watched watched = Watch({c.source, 0, 4800});
    EXPECT_EQ(watched.run->end, c.end);
    EXPECT_EQ(app::WatchExitStatus(*watched.run), c.status);
    EXPECT_EQ(watched.lines.size(), 7u) << "no line after the one that failed";
    platform::ResetMessageQueue();
    platform::Clock::UseVirtual(true);
    ResetReceiverStore();
  }
}

TEST_F(WatchTest, OnlyListensAnsweringNoToWhatWouldSendToTheReceiver) {
  auto silent = std::make_shared<sim::SimReceiver>(sim::ReceiverOptions{.fault = sim::Fault::Silent});
  const Watched watched = Watch({"sim", 0, 4800}, [silent] {
    platform::MapPort(1, [silent] { return silent->OpenDevice(); });
  });
  EXPECT_EQ(watched.run->end, app::WatchRun::End::kSessionOver);
  ASSERT_FALSE(watched.lines.empty());
  EXPECT_EQ(Messages(watched.lines.back()), R"(["Read Error!!Reset GPS?"])");
  EXPECT_EQ(silent->BytesReceived(), "");
}

TEST_F(WatchTest, ASignalClosesThePortAndEndsWithItsNumber) {
  app::CatchWatchSignals();
  const Watched watched = Watch({"sim", 0, 4800}, [] { testsupport::At(5500, [] { std::raise(SIGINT); }); });
  EXPECT_EQ(watched.run->end, app::WatchRun::End::kSignal);
  EXPECT_EQ(app::WatchExitStatus(*watched.run), 130);
  // The seconds up to the signal, and the one a read in progress ends in.
  ASSERT_FALSE(watched.lines.empty());
  EXPECT_GE(watched.lines.back()["t"].toInt(), 5);
  EXPECT_LE(watched.lines.back()["t"].toInt(), 6);
  EXPECT_EQ(watched.lines.back()["status"]["viewSv"].toString(), "10");
  // The handler was for one signal only: the next one is the default's again.
  struct sigaction now{};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The built program on the real clock: these take real seconds, so they are few.
constexpr int kGenerousMs = 20000;

class WatchProgramTest : public testsupport::GpsViewTest {};

TEST_F(WatchProgramTest, RunsForTheSecondsOnTheRealClockRecordingWhatItReads) {
  const std::string recording = TempDir() + "/watched.log";
  const std::string capture = testsupport::RecordingPath("bu353s4.log");
  testsupport::ChildProcess watch(
      {GPSVIEW_BINARY_DIR "/gpsview", "--watch", "replay:" + capture, "--seconds", "2", "--record", recording},
      {"QT_QPA_PLATFORM=offscreen"});
  ASSERT_TRUE(watch.Started());
  for (int t = 0; t <= 2; ++t) {
    const auto line = watch.ReadLine(kGenerousMs);
    ASSERT_TRUE(line);
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(*line))["t"].toInt(), t);
  }
  EXPECT_FALSE(watch.ReadLine(kGenerousMs));
  EXPECT_EQ(watch.Wait(kGenerousMs), 0);

  std::ifstream file(recording, std::ios::binary);
  std::stringstream recorded;
  recorded << file.rdbuf();
  EXPECT_EQ(recorded.str().rfind("# Source: replay:" + capture + "\n# Baud: 4800\n# Date: ", 0), 0u)
      << recorded.str().substr(0, 200);
  // The watch ends before the whole first epoch is read; what was read is there.
  EXPECT_NE(recorded.str().find("Z\n# Recorded by: gpsview " GPSVIEW_VERSION "\n$GPGGA,030719.000,3747.0873,S,"),
            std::string::npos);
}

// A recording into a pipe: a reader that goes away stops the recording, not
// the watch; a FIFO nobody reads is refused rather than waited on.
TEST_F(WatchProgramTest, ARecordingIntoAPipeStopsWhenItsReaderGoesAndTheWatchGoesOn) {
  const std::string fifo = TempDir() + "/recording", errors = TempDir() + "/errors";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen"};
  {
    testsupport::ChildProcess unread(
        {GPSVIEW_BINARY_DIR "/gpsview", "--watch", "sim", "--seconds", "1", "--record", fifo}, environment, errors);
    ASSERT_TRUE(unread.Started());
    EXPECT_EQ(unread.Wait(kGenerousMs), 1);
    EXPECT_EQ(ReadText(errors), "gpsview: cannot write " + fifo + ": a FIFO nobody reads (start its reader first)\n");
  }
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  testsupport::ChildProcess watch(
      {GPSVIEW_BINARY_DIR "/gpsview", "--watch", "sim", "--seconds", "6", "--record", fifo}, environment, errors);
  ASSERT_TRUE(watch.Started());
  ASSERT_TRUE(watch.ReadLine(kGenerousMs));  // it runs
  close(reader);
  for (int t = 1; t <= 6; ++t) EXPECT_TRUE(watch.ReadLine(kGenerousMs)) << t;
  EXPECT_EQ(watch.Wait(kGenerousMs), 0);
  EXPECT_EQ(ReadText(errors), "gpsview: recording to " + fifo + " stopped: Broken pipe\n");
}

TEST_F(WatchProgramTest, CtrlCEndsItWithStatus130) {
  testsupport::ChildProcess watch({GPSVIEW_BINARY_DIR "/gpsview", "--watch", "sim"}, {"QT_QPA_PLATFORM=offscreen"});
  ASSERT_TRUE(watch.Started());
  ASSERT_TRUE(watch.ReadLine(kGenerousMs));  // it runs
  watch.Signal(SIGINT);
  EXPECT_EQ(watch.Wait(kGenerousMs), 130);
}

// A gpsd on the loopback that never stops sending reports the session does
// not read: the watch still writes its line each second, and Ctrl+C still
// ends it.
TEST_F(WatchProgramTest, AGpsdThatFloodsReportsNeitherStopsTheLinesNorCtrlC) {
  LoopbackListener gpsd;
  ASSERT_TRUE(gpsd.Listen());
  std::atomic<bool> flooding = true;
  std::thread flood([&] {
    const int peer = gpsd.Accept(kGenerousMs);
    std::string reports;
    while (reports.size() < 65536) reports += "{\"class\":\"RAW\",\"device\":\"/dev/ttyUSB0\",\"rawdata\":[]}\r\n";
    while (peer >= 0 && flooding && send(peer, reports.data(), reports.size(), MSG_NOSIGNAL) > 0) {
    }
    if (peer >= 0) close(peer);
  });
  {
    testsupport::ChildProcess watch(
        {GPSVIEW_BINARY_DIR "/gpsview", "--watch", "gpsd:127.0.0.1:" + std::to_string(gpsd.Port())},
        {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(watch.Started());
    for (int t = 0; t <= 1; ++t) EXPECT_TRUE(watch.ReadLine(kGenerousMs)) << "no line for second " << t;
    watch.Signal(SIGINT);
    EXPECT_EQ(watch.Wait(kGenerousMs), 130);
  }
  flooding = false;
  flood.join();
}

}  // namespace
