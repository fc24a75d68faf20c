/*
 * Checks the log file class by writing lines and reading the raw bytes back from the device file.
 * Wide text is stored as one byte per character and ends in CR LF. The tests cover reopening, a
 * write that fails, two writers on one file and a process that ends without closing. The last two
 * use child processes, and the parent reads the file once they have ended.
 */
#include "pages/position/log_file.h"

#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/pages/position/position_fixture.h"
#include "tests/support/file_size_limit.h"

using positiontest::ReadDeviceFile;

namespace {

// Creates a missing file but keeps the content of an existing one. Without modeNoTruncate the
// second writer's open would empty the file under the first.
constexpr UINT kAppend = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite;

using LogFileTest = positiontest::PositionTest;

TEST_F(LogFileTest, WritesLowBytesOfAnyLengthAndContinuesAnExistingFile) {
  std::wstring longText(120, L'7');
  longText[0] = L'\u0141';  // low byte 0x41, 'A'
  {
    CLogFile log;
    ASSERT_TRUE(log.Open(L"\\long.log", kAppend));
    EXPECT_TRUE(log.Write(longText.c_str(), UINT(longText.size())));
    EXPECT_EQ(log.GetLineCount(), 1);
    log.Close();
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.GetLineCount(), 0);

    ASSERT_TRUE(log.Open(L"\\long.log", kAppend));
    log.SeekToEnd();
    EXPECT_TRUE(log.Write(L"ab", 2));
  }  // the destructor closes
  EXPECT_EQ(ReadDeviceFile(L"\\long.log"), "A" + std::string(119, '7') + "\r\nab\r\n");
}

TEST_F(LogFileTest, FailedWriteIsNotCounted) {
  CLogFile log;
  ASSERT_TRUE(log.Open(L"\\full.log", kAppend));
  // The line needs 33 characters plus CR LF, 35 bytes, and does not fit into 10. The file must
  // then read as empty, not as the first ten bytes of a torn line.
  testsupport::FileSizeLimit full(10);
  EXPECT_FALSE(log.Write(L"20141231,030719,1.000000,2.000000", 33));
  EXPECT_EQ(log.GetLineCount(), 0);
  EXPECT_EQ(ReadDeviceFile(L"\\full.log"), "");
}

// Two series on one file (two programs on one root starting in the same
// second): every line of each is kept whole, in its own order.
TEST_F(LogFileTest, TwoWritersOnOneFileKeepEveryLineWhole) {
  const auto line = [](int writer, int n) { return std::to_wstring(writer) + L",line," + std::to_wstring(n); };
  {
    CLogFile first, second;
    ASSERT_TRUE(first.Open(L"\\same.log", kAppend));
    ASSERT_TRUE(second.Open(L"\\same.log", kAppend));
    for (int n = 0; n < 3; ++n) {
      for (CLogFile* log : {&first, &second}) {
        const std::wstring text = line(log == &first ? 1 : 2, n);
        EXPECT_TRUE(log->Write(text.c_str(), UINT(text.size())));
      }
    }
  }
  EXPECT_EQ(ReadDeviceFile(L"\\same.log"), "1,line,0\r\n2,line,0\r\n1,line,1\r\n2,line,1\r\n1,line,2\r\n2,line,2\r\n");

  constexpr int kLines = 3000;
  std::vector<pid_t> writers;
  for (int writer = 1; writer <= 2; ++writer) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      CLogFile log;
      bool ok = log.Open(L"\\race.log", kAppend);
      for (int n = 0; ok && n < kLines; ++n) ok = log.Write(line(writer, n).c_str(), UINT(line(writer, n).size()));
      // _exit skips the destructors and the test framework's shutdown, which the child has
      // inherited from the parent. The exit code carries the result back.
      _exit(ok ? 0 : 1);
    }
    writers.push_back(pid);
  }
  for (pid_t pid : writers) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::istringstream lines(ReadDeviceFile(L"\\race.log"));
  // Next expected line number, indexed by the writer's digit; slot 0 is unused.
  int next[3] = {0, 0, 0};
  for (std::string text; std::getline(lines, text);) {
    const int writer = text[0] - '0';
    ASSERT_TRUE(writer == 1 || writer == 2) << text;
    // getline removes the LF but leaves the CR, so it is added to the expected text.
    ASSERT_EQ(text, CString(line(writer, next[writer]++)).ToUtf8() + "\r") << "torn, lost or out of order";
  }
  // The loop would not notice lines missing at the end of a series; these totals do.
  EXPECT_EQ(next[1], kLines);
  EXPECT_EQ(next[2], kLines);
}

using LogFileDeathTest = LogFileTest;

// EXPECT_EXIT runs the block in a child process, so the parent can read what reached the file
// without a Close.
TEST_F(LogFileDeathTest, ALineSurvivesTheProgramBeingKilledRightAfterIt) {
  EXPECT_EXIT(
      {
        CLogFile log;
        log.Open(L"\\crash.log", kAppend);
        log.Write(L"20141231,030719,175.188938,-37.470873", 37);
        _exit(1);  // no destructors, no flushing
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(ReadDeviceFile(L"\\crash.log"), "20141231,030719,175.188938,-37.470873\r\n");
}

}  // namespace
