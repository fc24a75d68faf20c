// The saved port choice in the registry hive, the Bluetooth lookup, and what
// the COM list says stands behind each port.
#include <QComboBox>
#include <filesystem>

#include "platform/serial/serial_device.h"
#include "platform/system/registry.h"
#include "resources/resource.h"
#include "tests/pages/status/cn_page_fixture.h"

namespace {

using testsupport::Click;
using testsupport::Selection;
using testsupport::SelectItem;

struct StoredValue {
  LONG status = -1;
  DWORD type = REG_NONE;
  DWORD size = 0;
  BYTE first = 0;
};

StoredValue ReadSetting(const wchar_t* name) {
  StoredValue value;
  HKEY key = 0;
  if (RegOpenKeyExW(HKEY_USERS, L"Tolm_test", 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  BYTE data[8] = {};
  value.size = sizeof data;
  value.status = RegQueryValueExW(key, name, nullptr, &value.type, data, &value.size);
  value.first = data[0];
  RegCloseKey(key);
  return value;
}

void WriteSetting(const wchar_t* name, BYTE index) {
  HKEY key = 0;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, L"Tolm_test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_DWORD, &index, 1);
  RegCloseKey(key);
}

class PortSettingsTest : public CnPageTest {
 protected:
  // A new start of the program's page on the same hive.
  struct Restarted {
    CCnPage page;
    testsupport::SheetHarness sheet{{&page}};
  };
};

TEST_F(PortSettingsTest, FirstStartSelectsCom1And4800AndCreatesTheEmptyKey) {
  EXPECT_EQ(Selection(m_page, gps_status_dialog::IDC_COM_LIST), 0);
  EXPECT_EQ(Selection(m_page, gps_status_dialog::IDC_BAUD_LIST), 0);
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, L"Tolm_test", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_NE(ReadSetting(L"COM").status, ERROR_SUCCESS);
  EXPECT_NE(ReadSetting(L"BAUD").status, ERROR_SUCCESS);
  EXPECT_EQ(g_gpsPort.GetBaudRate(), 4800u);
}

TEST_F(PortSettingsTest, ExitStoresOneByteIndexesThatTheNextStartRestores) {
  SelectItem(m_page, gps_status_dialog::IDC_COM_LIST, 3);
  SelectItem(m_page, gps_status_dialog::IDC_BAUD_LIST, 3);
  testsupport::Pump();
  EXPECT_EXIT(
      {
        Click(m_page, gps_status_dialog::IDC_EXIT);
        testsupport::Pump();
      },
      testing::ExitedWithCode(1), "");
  // The child process wrote the hive; read it afresh as a new start would.
  platform::SetRegistryFile(platform::RegistryFile());

  for (const wchar_t* name : {L"COM", L"BAUD"}) {
    const StoredValue stored = ReadSetting(name);
    EXPECT_EQ(stored.status, ERROR_SUCCESS);
    EXPECT_EQ(stored.type, REG_DWORD);
    EXPECT_EQ(stored.size, 1u);
    EXPECT_EQ(stored.first, 3);
  }

  m_sheet.reset();
  Restarted next;
  EXPECT_EQ(Selection(next.page, gps_status_dialog::IDC_COM_LIST), 3);
  EXPECT_EQ(Selection(next.page, gps_status_dialog::IDC_BAUD_LIST), 3);
  EXPECT_EQ(g_gpsPort.GetBaudRate(), 38400u);
}

TEST_F(PortSettingsTest, AChoiceThatCannotBeSavedSaysSo) {
  // Something in the way of the file the save writes first.
  std::filesystem::create_directory(platform::RegistryFile() + ".tmp");
  EXPECT_EXIT(
      {
        Click(m_page, gps_status_dialog::IDC_EXIT);
        testsupport::Pump();
      },
      testing::ExitedWithCode(1),
      "gpsview: settings not saved to .*registry.reg \\(.*registry.reg.tmp: Is a directory\\)\n"
      "(.*\n)*gpsview: the COM port and baud rate chosen were not saved\n");
}

TEST_F(PortSettingsTest, StoredIndexPastTheListLeavesNoSelection) {
  WriteSetting(L"COM", 255);
  WriteSetting(L"BAUD", 2);
  m_sheet.reset();
  Restarted next;
  EXPECT_EQ(Selection(next.page, gps_status_dialog::IDC_COM_LIST), -1);
  EXPECT_EQ(Selection(next.page, gps_status_dialog::IDC_BAUD_LIST), 2);
}

TEST_F(PortSettingsTest, BluetoothButtonSelectsTheRfcommPort) {
  struct Case {
    int com;
    int selection;
  };
  for (const Case c : {Case{3, 2}, Case{1, 0}, Case{8, 7}, Case{12, -1}}) {
    platform::ClearPortMap();
    platform::MapPort(c.com, "/dev/rfcomm0");
    SelectItem(m_page, gps_status_dialog::IDC_COM_LIST, 4);
    Click(m_page, gps_status_dialog::IDC_BT);
    testsupport::Pump();
    EXPECT_EQ(Selection(m_page, gps_status_dialog::IDC_COM_LIST), c.selection) << "COM" << c.com;
  }
  // Only looked up: nothing stored in the hive.
  HKEY key = 0;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Widcomm\\BtConfig\\Applications\\0001", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  RegCloseKey(key);
  platform::ClearPortMap();
  EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Widcomm\\BtConfig\\Applications\\0001", 0, KEY_READ, &key),
            ERROR_SUCCESS);
}

TEST_F(PortSettingsTest, BluetoothButtonWithoutRfcommPortSaysSoAndChangesNothing) {
  platform::MapPort(1, "/dev/ttyUSB0");
  SelectItem(m_page, gps_status_dialog::IDC_COM_LIST, 4);
  testsupport::AnswerScript answers({{L"BT Port Not Find !!", IDOK}});
  Click(m_page, gps_status_dialog::IDC_BT);
  testsupport::Pump();
  ASSERT_EQ(answers.Calls().size(), 1u);
  EXPECT_EQ(answers.Calls()[0].caption, CString(platform::kDefaultMessageBoxCaption));
  EXPECT_EQ(answers.Calls()[0].type, MB_OK);
  EXPECT_EQ(Selection(m_page, gps_status_dialog::IDC_COM_LIST), 4);
}

TEST_F(PortSettingsTest, EachComItemSaysWhatStandsBehindItsPortAndKeepsItsText) {
  platform::MapPort(1, "sim");
  platform::MapPort(3, "gpsd");
  platform::MapPort(4, "/dev/gpsview-no-such-device");
  Restarted restarted;
  auto* list = qobject_cast<QComboBox*>(restarted.page.GetDlgItem(gps_status_dialog::IDC_COM_LIST)->GetWidget());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 9);
  const std::pair<int, const char*> tips[] = {
      {0, "sim (simulated receiver)"},
      {1, "nothing stands behind COM2"},
      {2, "gpsd (receiver served by gpsd at localhost:2947)"},
      {3, "/dev/gpsview-no-such-device (does not exist)"},
      {8, "nothing stands behind COM9"},
  };
  for (const auto& [item, tip] : tips) {
    EXPECT_EQ(list->itemData(item, Qt::ToolTipRole).toString().toStdString(), tip);
    EXPECT_EQ(list->itemText(item).toStdString(), "COM" + std::to_string(item + 1));
  }
}

}  // namespace
