// The registry hive: a text file in the registry-editor export format that
// keeps types and exact data lengths, and the published Bluetooth port.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/registry.h"
#include "platform/serial_device.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

const wchar_t* const kBtKey = L"SOFTWARE\\Widcomm\\BtConfig\\Applications\\0001";

class RegistryTest : public testsupport::GpsViewTest {
 protected:
  void SetUp() override {
    GpsViewTest::SetUp();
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

TEST_F(RegistryTest, CorruptHiveReadsAsEmptyAndTheNextWriteReplacesIt) {
  const std::string corrupt[] = {
      "garbage\n",
      "",
      "Windows Registry Editor Version 5.00\n\n\"COM\"=hex(4):03\n",  // a value outside any key
      "Windows Registry Editor Version 5.00\n\n[HKEY_USERS\\Tolm_test]\n\"COM\"=hex(4):0\n",
      "Windows Registry Editor Version 5.00\n\n[HKEY_USERS\\Tolm_test]\n\"COM\"=dword:12\n",
      "Windows Registry Editor Version 5.00\n\n[HKEY_NOWHERE\\Tolm_test]\n",
      "Windows Registry Editor Version 5.00\n\n[HKEY_USERS\\Tolm_test\n",
      "Windows Registry Editor Version 5.00\n\n[HKEY_USERS\\Tolm_test]\n\"COM\"=hex(4):03\n" + std::string("\0\xff", 2),
  };
  for (const std::string& text : corrupt) {
    WriteFileText(text);
    Reload();
    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, L"Tolm_test", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND) << text;
    ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, L"Tolm_test", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
    SetByte(key, L"BAUD", 2);
    RegCloseKey(key);
    EXPECT_EQ(FileText(), "Windows Registry Editor Version 5.00\n\n[HKEY_USERS\\Tolm_test]\n\"BAUD\"=hex(4):02\n\n");
  }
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
  RegCloseKey(key);
  EXPECT_EQ(FileText().find("Widcomm"), std::string::npos) << "never stored";

  platform::ClearPortMap();
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBtKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kBtKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
}

}  // namespace
