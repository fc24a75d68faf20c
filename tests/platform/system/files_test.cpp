// Files below the device root, written straight through to the system.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system/files.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/platform_harness.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    m_root = fs::path(TempDir()) / "device";
    platform::SetDeviceRoot(m_root.string());
  }
  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path m_root;
};

TEST_F(FilesTest, WrittenLinesAreOnDiskBeforeTheFileIsClosed) {
  EXPECT_EQ(platform::HostPath(L"\\Tolm_POSITION_LOG\\20240102\\123456.log"),
            (m_root / "Tolm_POSITION_LOG/20240102/123456.log").string());
  EXPECT_TRUE(CreateDirectoryW(L"\\Tolm_POSITION_LOG", nullptr)) << "the root is made on first use";
  EXPECT_FALSE(CreateDirectoryW(L"\\Tolm_POSITION_LOG", nullptr)) << "it exists now";
  EXPECT_TRUE(CreateDirectoryW(L"\\Tolm_POSITION_LOG\\20240102", nullptr));

  CFile file;
  ASSERT_TRUE(file.Open(L"\\Tolm_POSITION_LOG\\20240102\\123456.log", CFile::modeCreate | CFile::modeWrite));
  const std::string line = "20240102,123456,153.025100,-27.469800\r\n";
  ASSERT_TRUE(file.Write(line.data(), UINT(line.size())));
  EXPECT_EQ(Contents(m_root / "Tolm_POSITION_LOG/20240102/123456.log"), line);
  ASSERT_TRUE(file.Write(line.data(), UINT(line.size())));
  EXPECT_EQ(Contents(m_root / "Tolm_POSITION_LOG/20240102/123456.log"), line + line);
  file.Close();
  EXPECT_FALSE(file.IsOpenHandle());
  EXPECT_FALSE(file.Write("x", 1)) << "writing a closed file fails quietly";
}

TEST_F(FilesTest, CreateTruncatesUnlessTold) {
  CFile file;
  ASSERT_TRUE(file.Open(L"\\a.log", CFile::modeCreate | CFile::modeWrite));
  ASSERT_TRUE(file.Write("first\r\n", 7));
  file.Close();

  ASSERT_TRUE(file.Open(L"\\a.log", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
  file.SeekToEnd();
  ASSERT_TRUE(file.Write("second\r\n", 8));
  file.Close();
  EXPECT_EQ(Contents(m_root / "a.log"), "first\r\nsecond\r\n");

  ASSERT_TRUE(file.Open(L"\\a.log", CFile::modeCreate | CFile::modeWrite));
  file.Close();
  EXPECT_EQ(Contents(m_root / "a.log"), "");

  EXPECT_FALSE(file.Open(L"\\missing\\b.log", CFile::modeCreate | CFile::modeWrite)) << "no such folder";
  EXPECT_FALSE(file.Open(L"\\nothing.log", CFile::modeWrite)) << "not created without modeCreate";
}

TEST_F(FilesTest, PathsThatWouldLeaveTheRootAreRefused) {
  fs::create_directories(m_root);
  for (const wchar_t* path : {L"\\..\\escape.log", L"\\a\\..\\..\\escape.log", L"..\\escape.log",
                              L"\\Tolm_POSITION_LOG\\..\\escape.log", L"/../escape.log"}) {
    EXPECT_EQ(platform::HostPath(path), "") << CString(path).ToUtf8();
    CFile file;
    EXPECT_FALSE(file.Open(path, CFile::modeCreate | CFile::modeWrite)) << CString(path).ToUtf8();
    EXPECT_FALSE(CreateDirectoryW(path, nullptr)) << CString(path).ToUtf8();
  }
  EXPECT_FALSE(fs::exists(fs::path(TempDir()) / "escape.log"));
  EXPECT_FALSE(fs::exists(m_root.parent_path().parent_path() / "escape.log"));
}

TEST_F(FilesTest, WriteThatDoesNotFitLeavesTheFileAsItWas) {
  CFile file;
  ASSERT_TRUE(file.Open(L"\\full.log", CFile::modeCreate | CFile::modeWrite));
  ASSERT_TRUE(file.Write("first\r\n", 7));
  {
    testsupport::FileSizeLimit full(7 + 5);
    EXPECT_FALSE(file.Write("a longer line\r\n", 15)) << "five bytes fit, the rest does not";
    EXPECT_EQ(Contents(m_root / "full.log"), "first\r\n") << "no part of it left behind";
    EXPECT_TRUE(file.Write("ok\r\n", 4));
  }
  EXPECT_EQ(Contents(m_root / "full.log"), "first\r\nok\r\n");
}

// Nothing below the root is reached through a link planted there, and a FIFO
// in a file's place is not opened (it would wait for a reader for ever).
TEST_F(FilesTest, LinksAndFifosBelowTheRootAreNotFollowed) {
  const fs::path outside = fs::path(TempDir()) / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "target.log") << "keep\n";
  fs::create_directories(m_root / "Tolm_POSITION_LOG");
  fs::create_directory_symlink(outside, m_root / "Tolm_POSITION_LOG" / "20240102");
  fs::create_symlink(outside / "target.log", m_root / "Tolm_POSITION_LOG" / "link.log");
  ASSERT_EQ(mkfifo((m_root / "Tolm_POSITION_LOG" / "fifo.log").c_str(), 0600), 0);

  CFile file;
  for (const wchar_t* path : {L"\\Tolm_POSITION_LOG\\20240102\\target.log", L"\\Tolm_POSITION_LOG\\20240102\\new.log",
                              L"\\Tolm_POSITION_LOG\\link.log", L"\\Tolm_POSITION_LOG\\fifo.log"}) {
    EXPECT_FALSE(file.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite)) << CString(path).ToUtf8();
  }
  EXPECT_FALSE(CreateDirectoryW(L"\\Tolm_POSITION_LOG\\20240102\\sub", nullptr));
  EXPECT_EQ(Contents(outside / "target.log"), "keep\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);

  // The root itself is the user's choice and may well be a link.
  fs::create_directory_symlink(m_root, fs::path(TempDir()) / "root-link");
  platform::SetDeviceRoot((fs::path(TempDir()) / "root-link").string());
  EXPECT_TRUE(file.Open(L"\\Tolm_POSITION_LOG\\through-root.log", CFile::modeCreate | CFile::modeWrite));
  EXPECT_TRUE(fs::exists(m_root / "Tolm_POSITION_LOG" / "through-root.log"));
}

}  // namespace
