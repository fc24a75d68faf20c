// The saved COM and Baud choices (one byte of list index each, as REG_DWORD)
// and the Bluetooth stack's serial port number. Registry failures show no
// message box; a choice that could not be saved is told on stderr.
#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "pages/status/cn_page.h"
#include "platform/serial/serial_device.h"
#include "platform/system/registry.h"

namespace {

constexpr const wchar_t* kSettingsKey = L"Tolm_test";
constexpr const wchar_t* kComValue = L"COM";
constexpr const wchar_t* kBaudValue = L"BAUD";
constexpr const wchar_t* kBluetoothKey = L"SOFTWARE\\Widcomm\\BtConfig\\Applications\\0001";
constexpr const wchar_t* kBluetoothValue = L"ComPortNumber";

bool OpenSettingsKey(HKEY& key) {
  DWORD disposition = 0;
  return RegCreateKeyExW(HKEY_USERS, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition) ==
         ERROR_SUCCESS;
}

// Selects the list entry whose index is the first byte of the stored value.
void LoadListSetting(const wchar_t* valueName, CComboBox& list) {
  HKEY key = 0;
  if (!OpenSettingsKey(key)) return;
  BYTE data[4] = {};
  DWORD size = sizeof data;
  DWORD type = 0;
  if (RegQueryValueExW(key, valueName, nullptr, &type, data, &size) == ERROR_SUCCESS && size >= 1) {
    list.SetCurSel(data[0]);
  }
  RegCloseKey(key);
}

}  // namespace

void CCnPage::SavePortSettings() {
  const BYTE com = static_cast<BYTE>(m_comList.GetCurSel());
  const BYTE baud = static_cast<BYTE>(m_baudList.GetCurSel());
  HKEY key = 0;
  // Deliberate: one byte under the type REG_DWORD, as the settings have
  // always been stored; reading takes the first byte of whatever is there.
  // Mended: a choice that could not be saved says so (the registry says why).
  bool saved = OpenSettingsKey(key);
  if (saved) {
    const bool comSaved = RegSetValueExW(key, kComValue, 0, REG_DWORD, &com, 1) == ERROR_SUCCESS;
    const bool baudSaved = RegSetValueExW(key, kBaudValue, 0, REG_DWORD, &baud, 1) == ERROR_SUCCESS;
    saved = comSaved && baudSaved;
    RegCloseKey(key);
  }
  if (!saved) std::fprintf(stderr, "gpsview: the COM port and baud rate chosen were not saved\n");
}

void CCnPage::LoadBaudSetting() { LoadListSetting(kBaudValue, m_baudList); }

void CCnPage::LoadComSetting() { LoadListSetting(kComValue, m_comList); }

BOOL CCnPage::FindBluetoothPort(int& portNumber) {
  HKEY key = 0;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBluetoothKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  BYTE data[4] = {};
  DWORD size = sizeof data;
  DWORD type = 0;
  const bool read = RegQueryValueExW(key, kBluetoothValue, nullptr, &type, data, &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!read || size < 1) return FALSE;
  portNumber = data[0];
  return TRUE;
}

void CCnPage::ShowPortSources() {
  const auto ports = platform::ListPortMap();
  for (int item = 0; item < m_comList.GetCount(); ++item) {
    CString name;
    m_comList.GetLBText(item, name);
    int number = 0;
    if (std::swscanf(name.c_str(), L"COM%d", &number) != 1) continue;
    const auto entry = std::find_if(ports.begin(), ports.end(), [number](const auto& port) {
      return port.comNumber == number;
    });
    const std::string tip =
        entry == ports.end() ? "nothing stands behind " + name.ToUtf8() : entry->source + " (" + entry->description + ")";
    platform::SetItemTip(m_comList, item, CString::FromUtf8(tip));
  }
}

void CCnPage::OnBtButton() {
  int port = 0;
  if (FindBluetoothPort(port)) {
    m_comList.SetCurSel(port - 1);
  } else {
    MessageBox(L"BT Port Not Find !!", nullptr, MB_OK);
  }
}
