// Recording what the port reads: the file replays to what was seen live.
#include "app/port_recording.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/gps_view_app.h"
#include "app/transcript_mode.h"
#include "app/watch_mode.h"
#include "reception/receiver_state.h"
#include "sim/sim_receiver.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

class PortRecordingTest : public testsupport::GpsViewTest {
 protected:
  // A fresh start for a second run in the same test.
  static void StartAgain() {
    platform::ResetMessageQueue();
    platform::Clock::UseVirtual(true);
    ResetReceiverStore();
  }
};

TEST_F(PortRecordingTest, ARecordingOfTheSimulatedReceiverReplaysToTheSameTranscript) {
  const std::string path = (fs::path(TempDir()) / "problem.log").string();
  std::string error;
  auto recording = app::PortRecording::Create(path, &error);
  ASSERT_TRUE(recording) << error;
  // Twenty seconds of the receiver from power-on: no fix, 2D, then 3D.
  auto receiver = std::make_shared<sim::SimReceiver>(sim::ReceiverOptions{.seed = 5});
  std::vector<std::string> live;
  app::ScheduleWatch({"sim", 20, 4800}, [&live](const std::string& line) {
    live.push_back(line);
    return app::StandardOutput::State::kOpen;
  });
  platform::MapPort(1, [recording, receiver] { return recording->Wrap(receiver->OpenDevice(), "sim:seed=5"); });
  ASSERT_EQ(theApp.InitInstance(), FALSE);
  recording.reset();

  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  EXPECT_TRUE(std::regex_search(content.str(), std::regex("^# Source: sim:seed=5\n# Baud: 4800\n"
                                                          "# Date: \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\n"
                                                          "# Recorded by: gpsview \\S+\n\\$GPGGA,")))
      << content.str().substr(0, 200);

  StartAgain();
  std::vector<std::string> replayed;
  ASSERT_EQ(app::ScheduleTranscript({path, 4800}, [&replayed](const std::string& line) { replayed.push_back(line); }),
            "");
  ASSERT_EQ(theApp.InitInstance(), FALSE);
  ASSERT_EQ(live.size(), 21u);
  ASSERT_GE(replayed.size(), live.size());
  for (std::size_t t = 0; t < live.size(); ++t) EXPECT_EQ(replayed[t], live[t]) << "second " << t;
  EXPECT_NE(live.back().find(R"("fix": "3D")"), std::string::npos);
}

TEST_F(PortRecordingTest, AFileThatCannotBeWrittenIsRefusedWithTheReason) {
  std::string error;
  EXPECT_FALSE(app::PortRecording::Create(TempDir(), &error));
  EXPECT_EQ(error, "Is a directory");
}

}  // namespace
