// The built program's transcript of every recording, against the golden file
// beside it (NAME.log.transcript), so that what a change does to any real
// receiver's stream is a diff to review before it lands.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/harness.h"
#include "tests/support/recordings.h"

namespace {

namespace fs = std::filesystem;

const std::string kRebuild =
    "  " GPSVIEW_RECORDINGS_DIR "/rebuild_transcripts.sh " GPSVIEW_BINARY_DIR
    "\nthen review the change with `git diff tests/recordings` and commit it with the golden files.";

// How long one second of transcript may take to come out before the program
// counts as hung: a guard, far above what any run needs.
constexpr int kHungAfterMs = 120000;

std::vector<std::string> Lines(std::istream& in) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where two lines part, with a little of each before and after: a line is a
// whole second of every page, over a thousand characters long.
std::string FirstDifference(const std::string& golden, const std::string& now) {
  std::size_t at = 0;
  while (at < golden.size() && at < now.size() && golden[at] == now[at]) ++at;
  const std::size_t from = at > 60 ? at - 60 : 0;
  const auto excerpt = [from](const std::string& line) {
    return (from > 0 ? "..." : "") + line.substr(std::min(from, line.size()), 140) +
           (from + 140 < line.size() ? "..." : "");
  };
  return "    golden: " + excerpt(golden) + "\n    now:    " + excerpt(now) + "\n";
}

// What a reviewer needs of a mismatch: the first few lines that differ and
// how many in all; nothing when the two are the same.
std::string Differences(const std::vector<std::string>& golden, const std::vector<std::string>& now) {
  std::ostringstream report;
  int differing = 0;
  for (std::size_t i = 0; i < std::max(golden.size(), now.size()); ++i) {
    const std::string g = i < golden.size() ? golden[i] : "(no line)";
    const std::string n = i < now.size() ? now[i] : "(no line)";
    if (g == n) continue;
    if (++differing <= 3) report << "  line " << i + 1 << ":\n" << FirstDifference(g, n);
  }
  if (differing == 0) return {};
  report << "  " << differing << " of " << std::max(golden.size(), now.size()) << " lines differ (golden "
         << golden.size() << " lines, now " << now.size() << ")\n";
  return report.str();
}

class GoldenTranscriptTest : public testsupport::GpsViewTest, public testing::WithParamInterface<std::string> {
 protected:
  // `gpsview --transcript PATH` for a user with no settings of their own.
  std::vector<std::string> Transcript(const std::string& path) {
    const std::string user = TempDir() + "/user";
    testsupport::ChildProcess program(
        {GPSVIEW_BINARY_DIR "/gpsview", "--transcript", path},
        {"HOME=" + user, "XDG_CONFIG_HOME=" + user + "/config", "XDG_DATA_HOME=" + user + "/data",
         "QT_QPA_PLATFORM=offscreen"});
    EXPECT_TRUE(program.Started());
    std::vector<std::string> lines;
    while (const std::optional<std::string> line = program.ReadLine(kHungAfterMs)) lines.push_back(*line);
    const int status = program.Wait(kHungAfterMs);
    // 1: the program ended on its own, which the transcript records.
    EXPECT_TRUE(status == 0 || status == 1) << "gpsview ended with status " << status;
    return lines;
  }
};

TEST_P(GoldenTranscriptTest, IsTheGoldenFile) {
  ASSERT_TRUE(fs::exists(GPSVIEW_BINARY_DIR "/gpsview")) << "build the gpsview target first";
  const std::string recording = testsupport::RecordingPath(GetParam());
  std::ifstream goldenFile(recording + ".transcript", std::ios::binary);
  if (!goldenFile) {
    FAIL() << GetParam() << " has no golden transcript (" << GetParam() << ".transcript). Make it with\n"
           << kRebuild;
  }
  const std::vector<std::string> golden = Lines(goldenFile);
  const std::string differences = Differences(golden, Transcript(recording));
  if (!differences.empty()) {
    ADD_FAILURE() << "the transcript of " << GetParam() << " is not its golden file:\n"
                  << differences << "If the change is meant, write the golden files anew:\n" << kRebuild;
  }
}

INSTANTIATE_TEST_SUITE_P(Recordings, GoldenTranscriptTest, testing::ValuesIn(testsupport::AllRecordings()),
                         testsupport::RecordingTestName);

// The list above is taken when the test program starts; a recording added since
// the build listed the tests is caught here, and a golden file left behind.
TEST(GoldenTranscriptsTest, EveryRecordingHasItsGoldenFileAndEveryGoldenFileItsRecording) {
  for (const std::string& name : testsupport::AllRecordings()) {
    if (!fs::exists(GPSVIEW_RECORDINGS_DIR "/" + name + ".transcript"))
      ADD_FAILURE() << name << " has no golden transcript. Make it with\n" << kRebuild;
  }
  for (const auto& entry : fs::directory_iterator(GPSVIEW_RECORDINGS_DIR)) {
    const fs::path path = entry.path();
    if (path.extension() != ".transcript") continue;
    if (!fs::exists(fs::path(path).replace_extension()))
      ADD_FAILURE() << path.filename().string() << " has no recording: remove it, or put its recording back";
  }
}

}  // namespace
