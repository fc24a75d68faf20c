#include "platform/system/registry_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <sstream>
#include <unordered_map>

#include "platform/base/cstring.h"

namespace platform {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::uint32_t CodeOf(wchar_t c) { return static_cast<std::uint32_t>(c); }

// A character UTF-8 can carry and that keeps a line whole; anything else is
// written as an escape.
bool IsPlainCharacter(std::uint32_t c) { return c >= 0x20 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

std::string Utf8(const std::wstring& plainText) {
  std::string out;
  for (wchar_t c : plainText) platform::AppendUtf8(out, CodeOf(c));
  return out;
}

// Mended: well-formed UTF-8 only. An overlong form (C0 8A for a line feed), a
// surrogate, a code point past U+10FFFF or a cut sequence makes the text
// unreadable (nullopt), so no line can smuggle in a character that breaks it.
std::optional<std::wstring> DecodeUtf8(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += wchar_t(lead);
      ++i;
      continue;
    }
    std::size_t extra = 0;
    std::uint32_t c = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) extra = 1, c = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0) extra = 2, c = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0) extra = 3, c = lead & 0x07, least = 0x10000;
    else return std::nullopt;
    if (utf8.size() - i <= extra) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out += wchar_t(c);
    i += extra + 1;
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 1 to `maxDigits` hexadecimal digits, all of `text`.
std::optional<std::uint32_t> ReadHexNumber(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    v = v << 4 | std::uint32_t(d);
  }
  return v;
}

// Quotes and backslashes are escaped as the export format does.
// Mended: a character that could break the line or that UTF-8 cannot carry
// becomes "\u{hex}", so whatever is written reads back the same.
std::string Quoted(const std::wstring& text) {
  std::string out = "\"";
  for (wchar_t wc : text) {
    const std::uint32_t c = CodeOf(wc);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (IsPlainCharacter(c)) {
      platform::AppendUtf8(out, c);
    } else {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\u{%x}", unsigned(c));
      out += escape;
    }
  }
  return out + "\"";
}

// Reads a quoted string starting at `*pos`; on success `*pos` is past its closing quote.
bool ReadQuoted(std::string_view line, std::size_t* pos, std::wstring* text) {
  if (*pos >= line.size() || line[*pos] != '"') return false;
  std::string raw;
  text->clear();
  const auto flush = [&] {
    const auto decoded = DecodeUtf8(raw);
    if (!decoded) return false;
    *text += *decoded;
    raw.clear();
    return true;
  };
  for (std::size_t i = *pos + 1; i < line.size(); ++i) {
    if (line[i] == '"') {
      *pos = i + 1;
      return flush();
    }
    if (line[i] != '\\') {
      raw += line[i];
      continue;
    }
    if (++i == line.size()) return false;
    if (line[i] != 'u' || i + 1 == line.size() || line[i + 1] != '{') {
      raw += line[i];
      continue;
    }
    const std::size_t close = line.find('}', i);
    const auto code = close == std::string_view::npos ? std::nullopt : ReadHexNumber(line.substr(i + 2, close - i - 2), 8);
    if (!code || !flush()) return false;
    *text += wchar_t(*code);
    i = close;
  }
  return false;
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
    if (CodeOf(c) < 0x20 || CodeOf(c) > 0x10FFFF) return false;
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
  out.reserve(out.size() + value.data.size() * 3);
  for (std::size_t i = 0; i < value.data.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, i ? ",%02x" : "%02x", value.data[i]);
    out += buffer;
  }
  return out;
}

bool ReadHexBytes(std::string_view text, std::vector<BYTE>* bytes) {
  bytes->clear();
  if (text.empty()) return true;
  bytes->reserve(text.size() / 3 + 1);
  for (std::size_t i = 0;; i += 3) {
    if (i + 2 > text.size()) return false;
    const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(BYTE(high << 4 | low));
    if (i + 2 == text.size()) return true;
    if (text[i + 2] != ',') return false;
  }
}

bool ReadData(std::string_view text, RegistryValue* value) {
  if (text.substr(0, 6) == "dword:") {
    // Mended: a dword of fewer than eight digits ("dword:3", as people write it) is read too.
    const auto v = ReadHexNumber(text.substr(6), 8);
    if (!v) return false;
    value->type = REG_DWORD;
    value->data = {BYTE(*v), BYTE(*v >> 8), BYTE(*v >> 16), BYTE(*v >> 24)};
    return true;
  }
  if (text.substr(0, 4) == "hex:") {
    value->type = REG_BINARY;
    return ReadHexBytes(text.substr(4), &value->data);
  }
  if (text.substr(0, 4) == "hex(") {
    const auto close = text.find("):");
    const auto type = close == std::string_view::npos ? std::nullopt : ReadHexNumber(text.substr(4, close - 4), 8);
    if (!type) return false;
    value->type = *type;
    return ReadHexBytes(text.substr(close + 2), &value->data);
  }
  std::wstring string;
  std::size_t pos = 0;
  if (!ReadQuoted(text, &pos, &string) || pos != text.size()) return false;
  string.push_back(L'\0');
  value->type = REG_SZ;
  value->data.resize(string.size() * sizeof(wchar_t));
  std::memcpy(value->data.data(), string.data(), value->data.size());
  return true;
}

bool ReadValueLine(std::string_view line, RegistryValue* value) {
  std::size_t pos = 0;
  if (line[0] == '@') {
    pos = 1;
    value->name.clear();
  } else if (!ReadQuoted(line, &pos, &value->name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') return false;
  return ReadData(line.substr(pos + 1), value);
}

// A key section header "[path]"; nullopt when the path is not one this registry can hold.
std::optional<std::wstring> ReadSection(std::string_view line) {
  if (line.size() < 3 || line.back() != ']') return std::nullopt;
  const auto inner = DecodeUtf8(line.substr(1, line.size() - 2));
  if (!inner) return std::nullopt;
  std::wstring path = NormalizeKeyPath(*inner);
  if (path.empty()) return std::nullopt;
  return path;
}

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// One line as the reader understands it, with "\"-continued hex lines joined,
// and the physical lines it came from, kept for writing it back unchanged.
struct LogicalLine {
  std::string text;
  std::vector<std::string_view> raw;
  // It asked for a continuation that a blank line or the end cut off; kept
  // as a blank after it so that written back it still ends there.
  bool cutOpen = false;
};

bool AsksForContinuation(std::string_view text) {
  return !text.empty() && text.back() == '\\' && text.find("=hex") != std::string_view::npos;
}

std::vector<LogicalLine> LogicalLines(std::string_view text) {
  std::vector<LogicalLine> lines;
  bool pending = false;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view physical = text.substr(start, end - start);
    start = end + 1;
    const std::string_view content = TrimEnd(physical);
    if (content.empty()) {
      if (pending) lines.back().cutOpen = true;
      pending = false;
      continue;
    }
    if (pending) {
      lines.back().text.append(content.substr(std::min(content.find_first_not_of(" \t"), content.size())));
    } else {
      lines.push_back({std::string(content), {}, false});
    }
    LogicalLine& line = lines.back();
    line.raw.push_back(physical);
    pending = AsksForContinuation(line.text);
    if (pending) line.text.pop_back();
  }
  if (pending) lines.back().cutOpen = true;
  return lines;
}

void Keep(const LogicalLine& line, std::vector<std::string>* unread) {
  for (std::string_view raw : line.raw) unread->emplace_back(raw);
  if (line.cutOpen) unread->emplace_back();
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
  // Mended: key names hold printable characters only (as the registry asks),
  // so that every key can be written as one section line and read back.
  for (wchar_t c : path)
    if (!IsPlainCharacter(CodeOf(c)) || c == 0x7F) return L"";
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
  const auto keep = [&out](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) out.append(line).append("\n");
  };
  if (!hive.unread.empty()) {
    keep(hive.unread);
    out += "\n";
  }
  for (const auto& [folded, key] : hive.keys) {
    out += "[" + Utf8(key.path) + "]\n";
    for (const auto& value : key.values)
      out += (value.name.empty() ? std::string("@") : Quoted(value.name)) + "=" + FormatData(value) + "\n";
    keep(key.unread);
    out += "\n";
  }
  return out;
}

RegistryHive ParseHive(std::string_view text) {
  // Mended: a line the reader cannot make sense of no longer makes the whole
  // hive count as empty; it is kept as it was, and everything else is read.
  RegistryHive hive;
  RegistryKey* current = nullptr;  // null: outside any key this registry holds
  // Each key's values by folded name, so a large hive reads in linear time.
  std::unordered_map<RegistryKey*, std::unordered_map<std::wstring, std::size_t>> names;
  bool first = true;
  for (LogicalLine& line : LogicalLines(text)) {
    if (first) {
      first = false;
      if (line.text.starts_with(kByteOrderMark)) line.text.erase(0, kByteOrderMark.size());
      if (line.text == kHeader) continue;
      if (line.text.empty()) {
        Keep(line, &hive.unread);
        continue;
      }
    }
    if (line.text[0] == '[') {
      if (const auto path = ReadSection(line.text)) {
        current = &hive.keys.try_emplace(FoldCase(*path), RegistryKey{*path, {}, {}}).first->second;
      } else {
        current = nullptr;
        Keep(line, &hive.unread);
      }
      continue;
    }
    RegistryValue value;
    if (!current || !ReadValueLine(line.text, &value)) {
      Keep(line, current ? &current->unread : &hive.unread);
      continue;
    }
    auto& index = names[current];
    const auto [at, added] = index.try_emplace(FoldCase(value.name), current->values.size());
    if (added) current->values.push_back(std::move(value));
    else current->values[at->second] = std::move(value);
  }
  return hive;
}

std::size_t CountSkippedLines(const RegistryHive& hive) {
  std::size_t count = 0;
  const auto add = [&count](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      const std::size_t at = line.find_first_not_of(" \t\r");
      if (at != std::string::npos && line[at] != ';') ++count;
    }
  };
  add(hive.unread);
  for (const auto& [folded, key] : hive.keys) add(key.unread);
  return count;
}

std::optional<std::string> Utf16ToUtf8(std::string_view bytes) {
  bool bigEndian;
  if (bytes.starts_with("\xFF\xFE")) bigEndian = false;
  else if (bytes.starts_with("\xFE\xFF")) bigEndian = true;
  else return std::nullopt;
  const auto unit = [&](std::size_t i) -> std::uint32_t {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    std::uint32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    platform::AppendUtf8(out, c);
  }
  return out;
}

}  // namespace platform
