// Standard output on a full disk and behind a closed pipe: whole records or
// nothing, and the reader gone told apart from a failure.
#include "app/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/file_size_limit.h"
#include "tests/support/harness.h"

namespace {

using State = app::StandardOutput::State;

class StandardOutputTest : public testsupport::GpsViewTest {
 protected:
  std::string Path() const { return TempDir() + "/out"; }
  std::string Contents() const {
    std::ifstream file(Path(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  int Open(int flags) const { return ::open(Path().c_str(), O_WRONLY | O_CREAT | flags, 0600); }
};

TEST_F(StandardOutputTest, ALineThatDoesNotFitIsTakenBackAndTheRestStayWhole) {
  const std::string line(100, 'x');
  const int fd = Open(O_TRUNC);
  app::StandardOutput output(fd);
  {
    testsupport::FileSizeLimit full(3 * 101 + 50);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(output.WriteLine(line));
    EXPECT_FALSE(output.WriteLine(line));
    EXPECT_FALSE(output.WriteLine("short")) << "nothing is written after a failure";
  }
  EXPECT_EQ(output.GetState(), State::kFailed);
  EXPECT_EQ(output.Problem(), "File too large");
  EXPECT_EQ(Contents(), line + "\n" + line + "\n" + line + "\n");
  ::close(fd);
}

// A document larger than the buffer goes out in parts; when one fails,
// everything of it is taken back, and what the file held before (">>") stays.
TEST_F(StandardOutputTest, ADocumentCutShortIsRemovedWholeFromTheFile) {
  { std::ofstream(Path()) << "kept\n"; }
  const int fd = Open(O_APPEND);
  app::StandardOutput output(fd);
  std::ostream out(&output);
  {
    testsupport::FileSizeLimit full(200 * 1024);
    for (int i = 0; i < 3000 && out; ++i) out << std::string(99, char('a' + i % 26)) << '\n';
    EXPECT_FALSE(out);
    EXPECT_FALSE(output.EndRecord());
  }
  EXPECT_TRUE(output.DropRecord());
  EXPECT_EQ(Contents(), "kept\n");
  ::close(fd);
}

TEST_F(StandardOutputTest, AReaderThatWentAwayIsNotAFailure) {
  const auto saved = std::signal(SIGPIPE, SIG_IGN);  // as gpsview runs
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  app::StandardOutput output(pipeEnds[1]);
  EXPECT_TRUE(output.WriteLine("first"));
  ::close(pipeEnds[0]);
  EXPECT_FALSE(output.WriteLine("second"));
  EXPECT_EQ(output.GetState(), State::kReaderGone);
  ::close(pipeEnds[1]);
  std::signal(SIGPIPE, saved);
}

}  // namespace
