// The registry hive: a text file in the registry-editor export format that
// keeps types and exact data lengths, and the published Bluetooth port.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/serial/serial_device.h"
#include "platform/system/registry.h"
#include "platform/system/registry_file.h"
#include "tests/support/platform_harness.h"

namespace {

namespace fs = std::filesystem;

const wchar_t* const kBtKey = L"SOFTWARE\\Widcomm\\BtConfig\\Applications\\0001";

class RegistryTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    m_folder = fs::path(TempDir()) / "config";
    platform::SetRegistryFile((m_folder / "registry.reg").string());
  }

  std::string FileText() const {
    std::ifstream in(m_folder / "registry.reg", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteFileText(const std::string& text) const {
    fs::create_directories(m_folder);
    std::ofstream(m_folder / "registry.reg", std::ios::binary) << text;
  }
  // Reads the hive afresh from its file, as the next run would.
  void Reload() const { platform::SetRegistryFile((m_folder / "registry.reg").string()); }

  // Makes the settings file with `make`: it is not read (one line on stderr
  // saying `why`), the program goes on with its defaults and nothing replaces the file.
  void ExpectLeftAsItIs(void (*make)(const fs::path&), const std::string& why) {
    SCOPED_TRACE(why);
    const fs::path path = m_folder / "registry.reg";
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    make(path);
    const auto type = fs::symlink_status(path).type();
    Reload();
    testing::internal::CaptureStderr();
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, L"Tolm_test", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"COM", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    const BYTE index = 2;
    EXPECT_NE(RegSetValueExW(key, L"COM", 0, REG_DWORD, &index, 1), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "gpsview: settings file " + path.string() + " not read (" + why +
                  "): using the default settings; the file is left as it is and settings are not saved\n");
    EXPECT_EQ(fs::symlink_status(path).type(), type);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1) << "nothing beside it";
  }

  static void SetByte(HKEY key, const wchar_t* name, BYTE value) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, &value, 1), ERROR_SUCCESS);
  }

  fs::path m_folder;
};

TEST_F(RegistryTest, OneByteDwordSurvivesTheRoundTripThroughTheFile) {
  HKEY key = 0;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, L"Tolm_test", 0, nullptr, 0, 0, nullptr, &key, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, 1u) << "created";
  EXPECT_EQ(FileText(), "Windows Registry Editor Version 5.00\n\n[HKEY_USERS\\Tolm_test]\n\n")
      << "a new key is written at once";
  SetByte(key, L"COM", 3);
  SetByte(key, L"BAUD", 4);
  SetByte(key, L"COM", 8);  // rewriting keeps the place of the value
  const DWORD answer = 42;
  ASSERT_EQ(RegSetValueExW(key, L"Full", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&answer), 4), ERROR_SUCCESS);
  const std::wstring text = L"a \"quoted\" C:\\path";
  ASSERT_EQ(RegSetValueExW(key, L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           DWORD((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

  EXPECT_EQ(FileText(),
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_USERS\\Tolm_test]\n"
            "\"COM\"=hex(4):08\n"
            "\"BAUD\"=hex(4):04\n"
            "\"Full\"=dword:0000002a\n"
            "\"Name\"=\"a \\\"quoted\\\" C:\\\\path\"\n\n");

  Reload();
  ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, L"TOLM_TEST", 0, nullptr, 0, 0, nullptr, &key, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, 2u) << "opened existing, whatever the letter case";
  BYTE data[8] = {};
  DWORD type = 0, size = sizeof data;
  ASSERT_EQ(RegQueryValueExW(key, L"com", nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(data[0], 8);
  size = sizeof data;
  ASSERT_EQ(RegQueryValueExW(key, L"Full", nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(data[0], 42);
  wchar_t name[64] = {};
  size = sizeof name;
  ASSERT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, reinterpret_cast<BYTE*>(name), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(std::wstring(name), text);
  EXPECT_EQ(size, (text.size() + 1) * sizeof(wchar_t));
  RegCloseKey(key);

  for (const auto& entry : fs::directory_iterator(m_folder))
    EXPECT_EQ(entry.path().filename(), "registry.reg") << "no temporary file left behind";
}

TEST_F(RegistryTest, QueryReportsSizesAndMissingValues) {
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, L"Tolm_test", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, L"Tolm_test\\Sub", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
  const BYTE bytes[] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(RegSetValueExW(key, L"Blob", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);

  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, L"Blob", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 6u);
  BYTE small[4] = {9, 9, 9, 9};
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExW(key, L"Blob", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(small[0], 9) << "nothing copied into a buffer that is too small";
  EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, nullptr, small, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);

  HKEY parent = 0;
  EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, L"tolm_test", 0, KEY_READ, &parent), ERROR_SUCCESS)
      << "creating a key creates the one above it";
  EXPECT_EQ(RegOpenKeyExW(parent, L"SUB", 0, KEY_READ, &key), ERROR_SUCCESS) << "opened relative to a handle";
  size = 0;
  EXPECT_EQ(RegQueryValueExW(key, L"blob", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 6u);
  RegCloseKey(key);
  RegCloseKey(parent);
  EXPECT_EQ(RegQueryValueExW(key, L"Blob", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_NE(FileText().find("\"Blob\"=hex:01,02,03,04,05,06\n"), std::string::npos);
}

// Each file holds a saved COM port (3) and one line this reader does not
// understand; what it understands is read, and nothing is lost.
TEST_F(RegistryTest, LinesTheReaderCannotReadNeitherHideNorLoseTheOthers) {
  const std::string header = "Windows Registry Editor Version 5.00\r\n\r\n";
  const std::string section = "[HKEY_USERS\\Tolm_test]\r\n";
  const std::string com = "\"COM\"=hex(4):03\r\n";
  struct Case {
    const char* what;
    std::string text;
    std::string foreign;  // kept in the file, verbatim, after the next save
    const char* skipped;  // said on stderr
  } cases[] = {
      {"short dword", header + section + "\"COM\"=dword:3\r\n", "", nullptr},
      {"comment", header + "; mine\r\n" + section + com + "  ; also mine\r\n", "  ; also mine\r", nullptr},
      {"second section", header + section + com + "[HKEY_CURRENT_USER\\Other]\r\n\"x\"=\"y\"\r\n",
       "[HKEY_CURRENT_USER\\Other]\r\n\"x\"=\"y\"\r", "2 lines"},
      {"blank after ]", header + "[HKEY_USERS\\Tolm_test] \r\n" + com, "", nullptr},
      {"overlong UTF-8", header + section + "\"\xC0\x8A\"=dword:00000001\r\n" + com, "\"\xC0\x8A\"=dword:00000001\r",
       "1 line"},
      {"deletion", header + section + "\"Old\"=-\r\n" + com, "\"Old\"=-\r", "1 line"},
      {"value outside a key", header + "\"COM\"=hex(4):07\r\n" + section + com, "\"COM\"=hex(4):07\r", "1 line"},
      {"binary noise", header + section + com + std::string("\x01\xff\0[HKEY_USERS\\", 15),
       std::string("\x01\xff\0[HKEY_USERS\\", 15), "1 line"},
      {"no header", section + com, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileText(c.text);
    Reload();
    testing::internal::CaptureStderr();
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, L"Tolm_test", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
    BYTE data[4] = {};
    DWORD size = sizeof data;
    EXPECT_EQ(RegQueryValueExW(key, L"COM", nullptr, nullptr, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(data[0], 3);
    EXPECT_EQ(FileText(), c.text) << "not rewritten at start-up";

    SetByte(key, L"BAUD", 2);
    RegCloseKey(key);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(FileText().find(c.foreign + "\n"), std::string::npos) << FileText();
    const std::string file = (m_folder / "registry.reg").string();
    EXPECT_EQ(said, c.skipped ? "gpsview: settings file " + file + ": skipping " + c.skipped +
                                    " not understood (kept when settings are saved)\n"
                                    "gpsview: settings saved to " + file + ", keeping " + c.skipped + " not understood\n"
                              : "");

    Reload();
    ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, L"Tolm_test", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const auto& [name, byte] : {std::pair{L"COM", 3}, std::pair{L"BAUD", 2}}) {
      size = sizeof data;
      EXPECT_EQ(RegQueryValueExW(key, name, nullptr, nullptr, data, &size), ERROR_SUCCESS);
      EXPECT_EQ(data[0], byte);
    }
    RegCloseKey(key);
  }
}

// A FIFO, a device or a huge file would hang the start or eat the memory; a
// file that cannot be read cannot be kept. None is read or replaced.
TEST_F(RegistryTest, OnlyARegularFileOfSaneSizeIsReadAndNothingElseIsReplaced) {
  struct Case {
    const char* what;
    void (*make)(const fs::path&);
  } cases[] = {
      {"not a regular file", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"not a regular file", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"not a regular file", [](const fs::path& p) { fs::create_directory(p); }},
      {"larger than 1 MiB", [](const fs::path& p) { fs::resize_file((std::ofstream(p) << "x", p), (1u << 20) + 1); }},
  };
  for (const Case& c : cases) ExpectLeftAsItIs(c.make, c.what);
}

TEST_F(RegistryTest, UnreadableFileIsLeftAsItIs) {
  auto check = [this] {
    ExpectLeftAsItIs(
        [](const fs::path& p) {
          std::ofstream(p) << "Windows Registry Editor Version 5.00\n";
          fs::permissions(p, fs::perms::none);
        },
        "Permission denied");
  };
  if (geteuid() != 0) return check();
  // Permission bits do not stop root: the check runs as the user nobody.
  EXPECT_EXIT(
      {
        fs::permissions(TempDir(), fs::perms::all);
        if (setgid(65534) != 0 || setuid(65534) != 0) std::exit(2);
        check();
        std::exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
}

// A file exported as UTF-16 is read; as it cannot be written back in its own
// text, the save keeps it whole beside the new one.
TEST_F(RegistryTest, Utf16FileIsReadAndKeptWholeBesideTheNewOne) {
  const std::u16string text =
      u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_USERS\\Tolm_test]\r\n\"COM\"=hex(4):04\r\n\"N\u00e4me\"=\"\U0001F600\"\r\n";
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) bytes += {char(unit & 0xFF), char(unit >> 8)};
  WriteFileText(bytes);
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, L"Tolm_test", 0, KEY_READ, &key), ERROR_SUCCESS);
  BYTE data[8] = {};
  DWORD size = sizeof data;
  ASSERT_EQ(RegQueryValueExW(key, L"COM", nullptr, nullptr, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(data[0], 4);
  size = sizeof data;
  ASSERT_EQ(RegQueryValueExW(key, L"n\u00c4me", nullptr, nullptr, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 2 * sizeof(wchar_t));
  testing::internal::CaptureStderr();
  SetByte(key, L"BAUD", 1);
  SetByte(key, L"COM", 5);
  RegCloseKey(key);
  const fs::path copy = m_folder / "registry.reg.old";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "gpsview: settings saved to " + (m_folder / "registry.reg").string() +
                                                        "; its earlier UTF-16 text is kept in " + copy.string() + "\n");
  std::ifstream old(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), bytes);
  EXPECT_NE(FileText().find("\"N\xC3\xA4me\"=\"\xF0\x9F\x98\x80\"\n"), std::string::npos) << FileText();
}

// Whatever name a program gives a value comes back the same after the next
// start, and the file stays one value a line.
TEST_F(RegistryTest, NamesThatCouldBreakALineAreEscapedAndReadBack) {
  const std::wstring names[] = {L"line\nbreak", L"cr\r", std::wstring(L"nul\0x", 5), L"tab\there",
                                L"\\u{41}", std::wstring(1, wchar_t(0xD800)), std::wstring(1, wchar_t(0x110000)),
                                std::wstring(1, wchar_t(-1)), L"\u00e4\U0001F600"};
  HKEY key = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, L"Tolm_test", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
  BYTE index = 0;
  for (const std::wstring& name : names) SetByte(key, name.c_str(), ++index);
  RegCloseKey(key);
  // Header, blank, section, one line per value, blank.
  const std::string text = FileText();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4 + std::ssize(names)) << text;
  EXPECT_NE(text.find("\"line\\u{a}break\"=hex(4):01\n"), std::string::npos) << text;

  Reload();
  ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, L"Tolm_test", 0, KEY_READ, &key), ERROR_SUCCESS);
  index = 0;
  for (const std::wstring& name : names) {
    BYTE data[4] = {};
    DWORD size = sizeof data;
    EXPECT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(data[0], ++index);
  }
  RegCloseKey(key);
  EXPECT_EQ(RegCreateKeyExW(HKEY_USERS, L"Tolm_test\\new\nline", 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_INVALID_HANDLE)
      << "a key name is printable";
}

// What the reader accepts comes back the same through a write and a read,
// however odd the lines around it.
TEST_F(RegistryTest, WhatTheReaderAcceptsIsWrittenBackAndReadTheSame) {
  const std::string cases[] = {
      "",
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n[HKEY_USERS\\a]\n@=\"\\u{0}\"\n\"b\"=hex(1):00",
      "[HKEY_USERS\\a]\n\"x\"=hex:01,\\\n\n\"y\"=bad\n\"z\"=hex:zz,\\",  // continuations cut by a blank, by the end
      "[HKEY_USERS\\a]\n\"x\"=hex:01,\\\n  02\n\"X\"=dword:ffffffff\n[hkey_users\\A]\n\"w\"=\"\\q\"",
      "junk\r\r\n[HKEY_USERS\\a\\\\b\\]\r\n\"\xED\xA0\x80\"=hex:\n[-HKEY_USERS\\a]\n\"k\"=dword:1",
  };
  for (const std::string& text : cases) {
    const auto hive = platform::ParseHive(text);
    const std::string written = platform::FormatHive(hive);
    EXPECT_EQ(platform::ParseHive(written), hive) << text << "\n--- written:\n" << written;
    EXPECT_EQ(platform::FormatHive(platform::ParseHive(written)), written);
  }
}

TEST_F(RegistryTest, TemporaryFileLeftByACrashIsReusedAtTheNextSave) {
  WriteFileText("Windows Registry Editor Version 5.00\n\n[HKEY_USERS\\Tolm_test]\n\"COM\"=hex(4):01\n");
  std::ofstream(m_folder / "registry.reg.tmp") << "half a hive from a crash, longer than the next one ...........";
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, L"Tolm_test", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  SetByte(key, L"BAUD", 4);
  RegCloseKey(key);
  EXPECT_EQ(FileText(), "Windows Registry Editor Version 5.00\n\n[HKEY_USERS\\Tolm_test]\n\"COM\"=hex(4):01\n"
                        "\"BAUD\"=hex(4):04\n\n");
  EXPECT_FALSE(fs::exists(m_folder / "registry.reg.tmp"));
}

// A settings file that is a link (to a dotfiles folder, say) is written
// through it: the link stays, its target gets the settings.
TEST_F(RegistryTest, ALinkedSettingsFileIsWrittenThroughTheLink) {
  const fs::path dotfiles = fs::path(TempDir()) / "dotfiles";
  fs::create_directories(dotfiles / "gpsview");
  fs::create_directories(m_folder);
  std::ofstream(dotfiles / "gpsview" / "settings.reg") << "Windows Registry Editor Version 5.00\n\n[HKEY_USERS\\Tolm_test]\n";
  // A relative link to an absolute one.
  fs::create_symlink(dotfiles / "gpsview" / "settings.reg", dotfiles / "current.reg");
  fs::create_symlink("../dotfiles/current.reg", m_folder / "registry.reg");
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, L"Tolm_test", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  SetByte(key, L"COM", 4);
  RegCloseKey(key);
  EXPECT_TRUE(fs::is_symlink(m_folder / "registry.reg"));
  EXPECT_TRUE(fs::is_symlink(dotfiles / "current.reg"));
  EXPECT_EQ(FileText(), "Windows Registry Editor Version 5.00\n\n[HKEY_USERS\\Tolm_test]\n\"COM\"=hex(4):04\n\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dotfiles / "gpsview"), fs::directory_iterator()), 1)
      << "nothing left beside the target";
}

// Four programs saving at once, over and over: every save is made, none
// gives up, and the file is always one of theirs, whole.
TEST_F(RegistryTest, SavesOfSeveralProgramsAtOnceAllSucceed) {
  constexpr int kPrograms = 4, kSaves = 200;
  HKEY key = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, L"Tolm_test", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
  std::vector<pid_t> programs;
  for (int program = 0; program < kPrograms; ++program) {
    const pid_t pid = fork();
    if (pid == 0) {
      Reload();
      int failed = 0;
      HKEY own = 0;
      if (RegOpenKeyExW(HKEY_USERS, L"Tolm_test", 0, KEY_ALL_ACCESS, &own) != ERROR_SUCCESS) _exit(100);
      for (int save = 0; save < kSaves; ++save) {
        const BYTE value = BYTE(program);
        failed += RegSetValueExW(own, L"COM", 0, REG_DWORD, &value, 1) != ERROR_SUCCESS;
      }
      _exit(std::min(failed, 99));
    }
    ASSERT_GT(pid, 0);
    programs.push_back(pid);
  }
  for (const pid_t pid : programs) {
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed";
  }
  EXPECT_TRUE(std::regex_match(FileText(), std::regex("Windows Registry Editor Version 5.00\n\n\\[HKEY_USERS\\\\Tolm_test\\]\n"
                                                      "\"COM\"=hex\\(4\\):0[0-3]\n\n")))
      << FileText();
  EXPECT_FALSE(fs::exists(m_folder / "registry.reg.tmp"));
}

TEST_F(RegistryTest, HandWrittenHiveWithWindowsLineEndsAndWrappedHexIsRead) {
  WriteFileText(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_USERS\\Tolm_test]\r\n"
      "\"COM\"=hex(4):05\r\n"
      "\"Long\"=hex:01,02,\\\r\n  03,04\r\n");
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, L"Tolm_test", 0, KEY_READ, &key), ERROR_SUCCESS);
  BYTE data[8] = {};
  DWORD size = sizeof data;
  ASSERT_EQ(RegQueryValueExW(key, L"COM", nullptr, nullptr, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(data[0], 5);
  size = sizeof data;
  ASSERT_EQ(RegQueryValueExW(key, L"Long", nullptr, nullptr, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(data[3], 4);
  RegCloseKey(key);
}

TEST_F(RegistryTest, BluetoothPortIsPublishedOnlyWhileAnRfcommDeviceIsMapped) {
  // A stale entry in the file is not the stack's word.
  WriteFileText(
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Widcomm\\BtConfig\\Applications\\0001]\n"
      "\"ComPortNumber\"=dword:00000004\n");
  HKEY key = 0;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBtKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

  const std::string rfcomm = TempDir() + "/rfcomm0";
  std::ofstream(rfcomm).put('\n');
  platform::MapPort(7, rfcomm);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"software\\widcomm\\btconfig\\applications\\0001", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  BYTE data[4] = {};
  DWORD type = 0, size = sizeof data;
  ASSERT_EQ(RegQueryValueExW(key, L"ComPortNumber", nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(data[0], 7);
  const BYTE other = 2;
  EXPECT_EQ(RegSetValueExW(key, L"ComPortNumber", 0, REG_DWORD, &other, 1), ERROR_ACCESS_DENIED);
  RegCloseKey(key);

  ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, L"Tolm_test", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
  SetByte(key, L"COM", 1);
  RegCloseKey(key);
  EXPECT_NE(FileText().find("\"ComPortNumber\"=dword:00000004\n"), std::string::npos)
      << "the published port is never stored; the stale entry stays as it was\n"
      << FileText();

  platform::ClearPortMap();
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBtKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kBtKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
}

}  // namespace
