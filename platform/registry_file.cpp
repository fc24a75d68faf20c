#include "platform/registry_file.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <sstream>

#include "platform/cstring.h"

namespace platform {
namespace {

constexpr const char* kHeader = "Windows Registry Editor Version 5.00";

std::string Utf8(const std::wstring& text) { return CString(text).ToUtf8(); }
std::wstring Wide(std::string_view utf8) { return CString::FromUtf8(utf8).str(); }

std::string Quoted(const std::wstring& text) {
  std::string out = "\"";
  for (char c : Utf8(text)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A REG_SZ whose bytes are exactly one terminated wide string of printable
// characters is written as text; anything else as hex so no byte is lost.
bool IsPlainString(const RegistryValue& value) {
  if (value.type != REG_SZ || value.data.empty() || value.data.size() % sizeof(wchar_t) != 0) return false;
  std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), value.data.data(), value.data.size());
  if (text.back() != L'\0') return false;
  text.pop_back();
  for (wchar_t c : text)
    if (c == L'\0' || c < 0x20 || c > 0x10FFFF) return false;
  return true;
}

std::wstring StringData(const RegistryValue& value) {
  std::wstring text(value.data.size() / sizeof(wchar_t) - 1, L'\0');
  std::memcpy(text.data(), value.data.data(), text.size() * sizeof(wchar_t));
  return text;
}

std::string FormatData(const RegistryValue& value) {
  char buffer[16];
  if (value.type == REG_DWORD && value.data.size() == 4) {
    const DWORD v = DWORD(value.data[0]) | DWORD(value.data[1]) << 8 | DWORD(value.data[2]) << 16 |
                    DWORD(value.data[3]) << 24;
    std::snprintf(buffer, sizeof buffer, "%08x", v);
    return std::string("dword:") + buffer;
  }
  if (IsPlainString(value)) return Quoted(StringData(value));
  std::string out;
  if (value.type == REG_BINARY) {
    out = "hex:";
  } else {
    std::snprintf(buffer, sizeof buffer, "hex(%x):", value.type);
    out = buffer;
  }
  for (std::size_t i = 0; i < value.data.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, i ? ",%02x" : "%02x", value.data[i]);
    out += buffer;
  }
  return out;
}

// Reads a quoted string at `pos` (after the opening quote is checked).
bool ReadQuoted(const std::string& line, std::size_t* pos, std::wstring* text) {
  if (*pos >= line.size() || line[*pos] != '"') return false;
  std::string raw;
  for (std::size_t i = *pos + 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      raw += line[++i];
    } else if (line[i] == '"') {
      *pos = i + 1;
      *text = Wide(raw);
      return true;
    } else {
      raw += line[i];
    }
  }
  return false;
}

bool ReadHexBytes(std::string_view text, std::vector<BYTE>* bytes) {
  bytes->clear();
  if (text.empty()) return true;
  std::size_t i = 0;
  for (;;) {
    if (i + 2 > text.size() || !std::isxdigit((unsigned char)text[i]) || !std::isxdigit((unsigned char)text[i + 1]))
      return false;
    bytes->push_back(BYTE(std::stoul(std::string(text.substr(i, 2)), nullptr, 16)));
    i += 2;
    if (i == text.size()) return true;
    if (text[i] != ',') return false;
    ++i;
  }
}

bool ReadData(std::string_view text, RegistryValue* value) {
  if (text.substr(0, 6) == "dword:") {
    const std::string digits(text.substr(6));
    if (digits.size() != 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    const DWORD v = DWORD(std::stoul(digits, nullptr, 16));
    value->type = REG_DWORD;
    value->data = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
    return true;
  }
  if (text.substr(0, 4) == "hex:") {
    value->type = REG_BINARY;
    return ReadHexBytes(text.substr(4), &value->data);
  }
  if (text.substr(0, 4) == "hex(") {
    const auto close = text.find("):");
    if (close == std::string_view::npos || close == 4) return false;
    const std::string type(text.substr(4, close - 4));
    if (type.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos || type.size() > 8) return false;
    value->type = DWORD(std::stoul(type, nullptr, 16));
    return ReadHexBytes(text.substr(close + 2), &value->data);
  }
  std::wstring string;
  std::size_t pos = 0;
  const std::string line(text);
  if (!ReadQuoted(line, &pos, &string) || pos != line.size()) return false;
  string.push_back(L'\0');
  value->type = REG_SZ;
  value->data.resize(string.size() * sizeof(wchar_t));
  std::memcpy(value->data.data(), string.data(), value->data.size());
  return true;
}

bool ReadValueLine(const std::string& line, RegistryValue* value) {
  std::size_t pos = 0;
  if (line[0] == '@') {
    pos = 1;
    value->name.clear();
  } else if (!ReadQuoted(line, &pos, &value->name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') return false;
  return ReadData(std::string_view(line).substr(pos + 1), value);
}

// Lines without CR, with "\"-continued hex lines joined.
std::vector<std::string> LogicalLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line, pending;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!pending.empty()) line = pending + line.substr(std::min(line.find_first_not_of(' '), line.size()));
    pending.clear();
    if (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos) {
      line.pop_back();
      pending = line;
      continue;
    }
    lines.push_back(line);
  }
  if (!pending.empty()) lines.push_back(pending);
  return lines;
}

}  // namespace

std::wstring FoldCase(const std::wstring& text) {
  std::wstring folded = text;
  for (auto& c : folded) c = wchar_t(std::towlower(wint_t(c)));
  return folded;
}

std::wstring RootKeyName(HKEY root) {
  switch (root) {
    case HKEY_LOCAL_MACHINE: return L"HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return L"HKEY_USERS";
    default: return L"";
  }
}

std::wstring NormalizeKeyPath(const std::wstring& path) {
  std::wstring normalized, part;
  std::wistringstream in(path);
  while (std::getline(in, part, L'\\')) {
    if (part.empty()) continue;
    if (!normalized.empty()) normalized += L'\\';
    normalized += part;
  }
  const std::wstring root = normalized.substr(0, normalized.find(L'\\'));
  const std::wstring folded = FoldCase(root);
  if (folded != L"hkey_local_machine" && folded != L"hkey_users") return L"";
  return normalized;
}

std::string FormatHive(const RegistryHive& hive) {
  std::string out = std::string(kHeader) + "\n\n";
  for (const auto& [folded, key] : hive) {
    out += "[" + Utf8(key.path) + "]\n";
    for (const auto& value : key.values)
      out += (value.name.empty() ? std::string("@") : Quoted(value.name)) + "=" + FormatData(value) + "\n";
    out += "\n";
  }
  return out;
}

std::optional<RegistryHive> ParseHive(const std::string& text) {
  const auto lines = LogicalLines(text);
  std::size_t i = 0;
  // A byte-order mark may precede the header.
  auto isHeader = [](std::string line) {
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    return line == kHeader;
  };
  if (lines.empty() || !isHeader(lines[0])) return std::nullopt;
  RegistryHive hive;
  RegistryKey* current = nullptr;
  for (i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.back() != ']' || line.size() < 3) return std::nullopt;
      const std::wstring path = NormalizeKeyPath(Wide(line.substr(1, line.size() - 2)));
      if (path.empty()) return std::nullopt;
      current = &hive.try_emplace(FoldCase(path), RegistryKey{path, {}}).first->second;
      continue;
    }
    RegistryValue value;
    if (!current || !ReadValueLine(line, &value)) return std::nullopt;
    auto same = std::find_if(current->values.begin(), current->values.end(), [&](const RegistryValue& v) {
      return FoldCase(v.name) == FoldCase(value.name);
    });
    if (same != current->values.end()) *same = std::move(value);
    else current->values.push_back(std::move(value));
  }
  return hive;
}

}  // namespace platform
