// The registry calls over a hive kept in one text file. The file is read at
// first use and replaced atomically whenever a value is written, so a crash
// leaves either the old hive or the new one.
#include "platform/system/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/base/init_order.h"
#include "platform/serial/serial_device.h"
#include "platform/system/registry_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr LONG kErrorInvalidParameter = 87;
constexpr LONG kErrorWriteFault = 29;
constexpr DWORD kCreatedNewKey = 1;
constexpr DWORD kOpenedExistingKey = 2;
// A settings file is a few lines; anything larger is not ours to load.
constexpr std::size_t kMaxHiveBytes = 1u << 20;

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
  bool fileFound = false;     // there was a file at the first use (read or not)
  bool refused = false;       // it was not read: it is left as it is and never written
  std::size_t skipped = 0;    // its lines the reader did not understand (kept in the hive)
  std::string original;       // its bytes, when their text cannot be kept as it was (UTF-16)
  bool reportedSave = false;  // the first save said what it kept
};

GPSVIEW_INIT_ORDER(kInitOrderPlatform) RegistryState g_registry;

std::string DefaultRegistryFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/gpsview/registry.reg";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : ".") + "/.config/gpsview/registry.reg";
}

void Say(const std::string& line) { std::fprintf(stderr, "gpsview: %s\n", line.c_str()); }

std::string LineCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }

enum class HiveFile { Missing, Read, Refused };

// Mended: only a regular file of sane size is read; a FIFO, a device or a
// huge file would hang the start or eat the memory.
HiveFile ReadHiveFile(const std::string& path, std::string* bytes, std::string* why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return HiveFile::Missing;
    *why = std::strerror(errno);
    return HiveFile::Refused;
  }
  struct stat info {};
  HiveFile result = HiveFile::Refused;
  if (::fstat(fd, &info) != 0) {
    *why = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    *why = "not a regular file";
  } else if (std::uintmax_t(info.st_size) > kMaxHiveBytes) {
    *why = "larger than 1 MiB";
  } else {
    // One byte more than allowed tells a file that grew meanwhile.
    bytes->resize(kMaxHiveBytes + 1);
    std::size_t done = 0;
    for (;;) {
      const ssize_t r = ::read(fd, bytes->data() + done, bytes->size() - done);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) *why = std::strerror(errno);
      if (r <= 0) break;
      done += std::size_t(r);
      if (done == bytes->size()) break;
    }
    bytes->resize(done);
    if (done > kMaxHiveBytes) *why = "larger than 1 MiB";
    else if (why->empty()) result = HiveFile::Read;
  }
  ::close(fd);
  return result;
}

void EnsureLoaded() {
  if (g_registry.loaded) return;
  g_registry.loaded = true;
  g_registry.hive = {};
  g_registry.fileFound = g_registry.refused = g_registry.reportedSave = false;
  g_registry.skipped = 0;
  g_registry.original.clear();
  const std::string path = RegistryFile();
  std::string bytes, why;
  const HiveFile read = ReadHiveFile(path, &bytes, &why);
  if (read == HiveFile::Missing) return;
  g_registry.fileFound = true;
  if (read == HiveFile::Refused) {
    // Mended: a settings file that cannot be read is left alone instead of
    // being replaced by an empty one.
    g_registry.refused = true;
    Say("settings file " + path + " not read (" + why +
        "): using the default settings; the file is left as it is and settings are not saved");
    return;
  }
  std::optional<std::string> text = Utf16ToUtf8(bytes);
  if (text) g_registry.original = std::move(bytes);
  g_registry.hive = ParseHive(text ? *text : bytes);
  g_registry.skipped = CountSkippedLines(g_registry.hive);
  if (g_registry.skipped > 0) {
    Say("settings file " + path + ": skipping " + LineCount(g_registry.skipped) +
        " not understood (kept when settings are saved)");
  }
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

// Mended: a settings file that is a symbolic link is written through the
// link, as editors do: the new file goes beside the link's target and
// replaces it, and the link stays.
fs::path ThroughLinks(fs::path path) {
  constexpr int kMostLinks = 40;  // as the system follows
  for (int hop = 0; hop < kMostLinks; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) break;
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

// Replaces `target` with `text` through a temporary file beside it; false
// with `why` when it could not.
// Mended: saves of several instances at once take turns on a lock of the
// folder, held while the temporary file is written and renamed, so none of
// them runs out of attempts; one name, so a temporary file left by a crash is
// reused, never piled up.
bool ReplaceFile(const fs::path& target, const std::string& text, std::string* why) {
  const int folder =
      ::open(target.has_parent_path() ? target.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    *why = std::strerror(errno);
    return false;
  }
  // Where locks are not supported, go on without.
  while (::flock(folder, LOCK_EX) != 0 && errno == EINTR) {
  }
  const std::string temp = target.string() + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  struct stat held {};
  bool done = fd >= 0 && ::fstat(fd, &held) == 0;
  if (done && !S_ISREG(held.st_mode)) {
    done = false;
    errno = EINVAL;
  }
  done = done && WriteAll(fd, text) && ::fsync(fd) == 0 && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!done) {
    *why = temp + ": " + std::strerror(errno);
    if (fd >= 0) ::unlink(temp.c_str());
  }
  if (fd >= 0) ::close(fd);
  if (done) ::fsync(folder);
  ::close(folder);  // and with it the lock
  return done;
}

bool SaveHive() {
  if (g_registry.refused) return false;  // said when it was read
  const fs::path target = ThroughLinks(RegistryFile());
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const auto failed = [&target](const std::string& why) {
    // Mended: a save that fails says so.
    Say("settings not saved to " + target.string() + " (" + why + ")");
    return false;
  };
  std::string why;
  // Mended: text that is not written back as it was (UTF-16) is first kept
  // whole beside the new file.
  const fs::path copy = target.string() + ".old";
  if (!g_registry.original.empty() && !ReplaceFile(copy, g_registry.original, &why)) return failed(why);
  if (!ReplaceFile(target, FormatHive(g_registry.hive), &why)) return failed(why);
  if (!g_registry.reportedSave) {
    g_registry.reportedSave = true;
    if (!g_registry.original.empty()) {
      Say("settings saved to " + target.string() + "; its earlier UTF-16 text is kept in " + copy.string());
    } else if (g_registry.skipped > 0) {
      Say("settings saved to " + target.string() + ", keeping " + LineCount(g_registry.skipped) + " not understood");
    }
  }
  g_registry.original.clear();
  return true;
}

bool IsBluetoothKey(const std::wstring& folded) { return folded == kBluetoothKey; }

bool KeyExists(const std::wstring& folded) {
  if (folded.find(L'\\') == std::wstring::npos) return true;  // a root key
  if (IsBluetoothKey(folded)) return BluetoothComNumber() != 0;
  return g_registry.hive.keys.count(folded) != 0;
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
  const auto key = g_registry.hive.keys.find(folded);
  if (key == g_registry.hive.keys.end()) return std::nullopt;
  const RegistryValue* value = FindValue(key->second, name);
  return value ? std::optional<RegistryValue>(*value) : std::nullopt;
}

}  // namespace

void SetRegistryFile(const std::string& path) {
  g_registry.file = path;
  g_registry.loaded = false;
  g_registry.hive = {};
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
      g_registry.hive.keys.try_emplace(FoldCase(part), RegistryKey{part, {}, {}});
      if (cut == std::wstring::npos) break;
    }
    // Mended: only a first start (no settings file at all) writes a new key
    // at once; an existing file is not rewritten at start-up, and the key
    // reaches it with the next value written.
    if (!g_registry.fileFound && !SaveHive()) {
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
  const auto stored = g_registry.hive.keys.find(open->second.folded);
  if (stored == g_registry.hive.keys.end()) return ERROR_INVALID_HANDLE;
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
