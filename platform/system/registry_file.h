// The registry hive as data, and its text form in the registry-editor export
// format ("Windows Registry Editor Version 5.00", [KEY] sections, "name"=data
// lines with dword:, hex: and hex(n): data), keeping types and data lengths.
// The reader takes what it understands and keeps every other line as it was,
// so that writing the hive back loses nothing a user or another program put there.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {

struct RegistryValue {
  std::wstring name;  // empty: the key's default value
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  bool operator==(const RegistryValue&) const = default;
};

struct RegistryKey {
  std::wstring path;  // "HKEY_USERS\Tolm_test", as first created
  std::vector<RegistryValue> values;
  // Lines of this key's section that the reader did not understand, as they were.
  std::vector<std::string> unread;
  bool operator==(const RegistryKey&) const = default;
};

struct RegistryHive {
  // Keys by their path folded to lower case: key names are case-insensitive.
  std::map<std::wstring, RegistryKey> keys;
  // Lines outside any key the reader understood (before the first section, or
  // in a section it cannot place), as they were and in their order.
  std::vector<std::string> unread;
  bool operator==(const RegistryHive&) const = default;
};

std::wstring FoldCase(const std::wstring& text);
// "ROOT\a\\b\" -> "ROOT\a\b"; empty when the path does not start with a root
// key this registry knows or holds a character that is not printable.
std::wstring NormalizeKeyPath(const std::wstring& path);
// The name of a predefined root key ("HKEY_USERS"), empty for other handles.
std::wstring RootKeyName(HKEY root);

// Whatever FormatHive writes, ParseHive reads back as the same hive.
std::string FormatHive(const RegistryHive& hive);
RegistryHive ParseHive(std::string_view text);
// Unread lines that are neither blank nor a ";" comment.
std::size_t CountSkippedLines(const RegistryHive& hive);

// Text that starts with a UTF-16 byte-order mark, as UTF-8 (an unpaired
// surrogate becomes U+FFFD); nullopt for any other text.
std::optional<std::string> Utf16ToUtf8(std::string_view bytes);

}  // namespace platform
