// The registry calls over a hive kept in one text file. The file is read at
// first use and replaced atomically after every change, so a crash leaves
// either the old hive or the new one.
#include "platform/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/app_entry.h"
#include "platform/registry_file.h"
#include "platform/serial_device.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr LONG kErrorInvalidParameter = 87;
constexpr LONG kErrorWriteFault = 29;
constexpr DWORD kCreatedNewKey = 1;
constexpr DWORD kOpenedExistingKey = 2;

// The Bluetooth stack's port entry: published from the port map, never stored.
constexpr const wchar_t* kBluetoothKey = L"hkey_local_machine\\software\\widcomm\\btconfig\\applications\\0001";
constexpr const wchar_t* kBluetoothValue = L"ComPortNumber";

struct OpenKey {
  std::wstring folded;  // path folded to lower case
};

struct RegistryState {
  std::string file;  // empty: the default location
  bool loaded = false;
  RegistryHive hive;
  std::map<HKEY, OpenKey> handles;
};

GPSVIEW_INIT_ORDER(kInitOrderPlatform) RegistryState g_registry;

std::string DefaultRegistryFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/gpsview/registry.reg";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : ".") + "/.config/gpsview/registry.reg";
}

void EnsureLoaded() {
  if (g_registry.loaded) return;
  g_registry.loaded = true;
  g_registry.hive.clear();
  std::ifstream in(RegistryFile(), std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  // A hive we cannot make sense of counts as empty; the next write replaces it.
  if (auto hive = ParseHive(text.str())) g_registry.hive = std::move(*hive);
  g_registry.hive.erase(kBluetoothKey);
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += std::size_t(w);
  }
  return true;
}

bool SaveHive() {
  const fs::path target(RegistryFile());
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string temp = target.string() + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  const bool written = WriteAll(fd, FormatHive(g_registry.hive)) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  const int dir = ::open(target.has_parent_path() ? target.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool IsBluetoothKey(const std::wstring& folded) { return folded == kBluetoothKey; }

bool KeyExists(const std::wstring& folded) {
  if (folded.find(L'\\') == std::wstring::npos) return true;  // a root key
  if (IsBluetoothKey(folded)) return BluetoothComNumber() != 0;
  return g_registry.hive.count(folded) != 0;
}

// The full path of `subKey` below `root` (a root key or an open handle); empty if invalid.
std::wstring KeyPath(HKEY root, LPCWSTR subKey) {
  std::wstring base = RootKeyName(root);
  if (base.empty()) {
    const auto open = g_registry.handles.find(root);
    if (open == g_registry.handles.end()) return L"";
    base = open->second.folded;
  }
  return NormalizeKeyPath(base + L"\\" + (subKey ? subKey : L""));
}

HKEY AddHandle(const std::wstring& folded) {
  HKEY handle = 1;
  while (g_registry.handles.count(handle)) ++handle;
  g_registry.handles[handle] = OpenKey{folded};
  return handle;
}

RegistryValue* FindValue(RegistryKey& key, LPCWSTR name) {
  const std::wstring folded = FoldCase(name ? name : L"");
  for (auto& value : key.values)
    if (FoldCase(value.name) == folded) return &value;
  return nullptr;
}

// The values of an open key, the published Bluetooth entry included.
std::optional<RegistryValue> ReadValue(const std::wstring& folded, LPCWSTR name) {
  if (IsBluetoothKey(folded)) {
    const int com = BluetoothComNumber();
    if (com == 0 || FoldCase(name ? name : L"") != FoldCase(kBluetoothValue)) return std::nullopt;
    return RegistryValue{kBluetoothValue, REG_DWORD, {BYTE(com), BYTE(com >> 8), BYTE(com >> 16), BYTE(com >> 24)}};
  }
  const auto key = g_registry.hive.find(folded);
  if (key == g_registry.hive.end()) return std::nullopt;
  const RegistryValue* value = FindValue(key->second, name);
  return value ? std::optional<RegistryValue>(*value) : std::nullopt;
}

}  // namespace

void SetRegistryFile(const std::string& path) {
  g_registry.file = path;
  g_registry.loaded = false;
  g_registry.hive.clear();
  g_registry.handles.clear();
}

std::string RegistryFile() { return g_registry.file.empty() ? DefaultRegistryFile() : g_registry.file; }

}  // namespace platform

using namespace platform;

LONG RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                     void* security, HKEY* result, DWORD* disposition) {
  if (!result) return kErrorInvalidParameter;
  EnsureLoaded();
  const std::wstring path = KeyPath(root, subKey);
  if (path.empty()) return ERROR_INVALID_HANDLE;
  const std::wstring folded = FoldCase(path);
  const bool exists = KeyExists(folded);
  if (!exists) {
    if (IsBluetoothKey(folded)) return ERROR_ACCESS_DENIED;
    // Creating a key creates the keys above it, as the registry does.
    const auto saved = g_registry.hive;
    for (std::size_t cut = path.find(L'\\', path.find(L'\\') + 1);; cut = path.find(L'\\', cut + 1)) {
      const std::wstring part = path.substr(0, cut);
      g_registry.hive.try_emplace(FoldCase(part), RegistryKey{part, {}});
      if (cut == std::wstring::npos) break;
    }
    if (!SaveHive()) {
      g_registry.hive = saved;
      return kErrorWriteFault;
    }
  }
  *result = AddHandle(folded);
  if (disposition) *disposition = exists ? kOpenedExistingKey : kCreatedNewKey;
  return ERROR_SUCCESS;
}

LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result) {
  if (!result) return kErrorInvalidParameter;
  EnsureLoaded();
  const std::wstring path = KeyPath(root, subKey);
  if (path.empty()) return ERROR_INVALID_HANDLE;
  const std::wstring folded = FoldCase(path);
  if (!KeyExists(folded)) return ERROR_FILE_NOT_FOUND;
  *result = AddHandle(folded);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize) {
  EnsureLoaded();
  const auto open = g_registry.handles.find(key);
  if (open == g_registry.handles.end()) return ERROR_INVALID_HANDLE;
  if (data && !dataSize) return kErrorInvalidParameter;
  const auto value = ReadValue(open->second.folded, name);
  if (!value) return ERROR_FILE_NOT_FOUND;
  if (type) *type = value->type;
  const DWORD size = DWORD(value->data.size());
  if (data && *dataSize < size) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  if (data) std::memcpy(data, value->data.data(), size);
  if (dataSize) *dataSize = size;
  return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize) {
  EnsureLoaded();
  const auto open = g_registry.handles.find(key);
  if (open == g_registry.handles.end()) return ERROR_INVALID_HANDLE;
  if (IsBluetoothKey(open->second.folded)) return ERROR_ACCESS_DENIED;
  if (!data && dataSize > 0) return kErrorInvalidParameter;
  const auto stored = g_registry.hive.find(open->second.folded);
  if (stored == g_registry.hive.end()) return ERROR_INVALID_HANDLE;
  const auto saved = stored->second;
  RegistryValue value{name ? name : L"", type, std::vector<BYTE>(data, data + dataSize)};
  if (RegistryValue* existing = FindValue(stored->second, name)) {
    existing->type = type;
    existing->data = std::move(value.data);
  } else {
    stored->second.values.push_back(std::move(value));
  }
  if (!SaveHive()) {
    stored->second = saved;
    return kErrorWriteFault;
  }
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  return g_registry.handles.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
