// The registry hive as data, and its text form in the registry-editor export
// format ("Windows Registry Editor Version 5.00", [KEY] sections, "name"=data
// lines with dword:, hex: and hex(n): data), keeping types and data lengths.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform {

struct RegistryValue {
  std::wstring name;  // empty: the key's default value
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

struct RegistryKey {
  std::wstring path;  // "HKEY_USERS\Tolm_test", as first created
  std::vector<RegistryValue> values;
};

// Keys by their path folded to lower case: key names are case-insensitive.
using RegistryHive = std::map<std::wstring, RegistryKey>;

std::wstring FoldCase(const std::wstring& text);
// "ROOT\a\\b\" -> "ROOT\a\b"; empty when the path does not start with a
// root key this registry knows.
std::wstring NormalizeKeyPath(const std::wstring& path);
// The name of a predefined root key ("HKEY_USERS"), empty for other handles.
std::wstring RootKeyName(HKEY root);

std::string FormatHive(const RegistryHive& hive);
// nullopt when the text is not a hive in the export format.
std::optional<RegistryHive> ParseHive(const std::string& text);

}  // namespace platform
