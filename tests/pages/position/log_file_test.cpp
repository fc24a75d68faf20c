#include "pages/position/log_file.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/pages/position/position_fixture.h"

using positiontest::ReadDeviceFile;

namespace {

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
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  std::filesystem::create_symlink("/dev/full", platform::HostPath(L"\\full.log"));
  CLogFile log;
  ASSERT_TRUE(log.Open(L"\\full.log", kAppend));
  EXPECT_FALSE(log.Write(L"20141231,030719,1.000000,2.000000", 33));
  EXPECT_EQ(log.GetLineCount(), 0);
}

using LogFileDeathTest = LogFileTest;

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
