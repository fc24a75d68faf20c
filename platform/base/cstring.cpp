#include "platform/base/cstring.h"

#include <cstdarg>
#include <cwchar>
#include <iterator>
#include <vector>

namespace {

bool IsLengthModifier(wchar_t c) {
  return c == L'h' || c == L'l' || c == L'L' || c == L'q' || c == L'j' || c == L'z' || c == L't';
}

bool IsFlagWidthOrPrecision(wchar_t c) {
  return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'.' || c == L'*';
}

// Calls `each` for every conversion of `format` (not "%%") with its
// conversion character and whether an explicit length precedes it.
template <typename Each>
void ForEachConversion(const wchar_t* format, Each each) {
  for (const wchar_t* p = format; *p; ++p) {
    if (*p != L'%') continue;
    if (p[1] == L'%') {
      ++p;
      continue;
    }
    const wchar_t* q = p + 1;
    bool hasLength = false;
    for (; *q && (IsFlagWidthOrPrecision(*q) || IsLengthModifier(*q)); ++q) hasLength |= IsLengthModifier(*q);
    if (!*q) return;
    each(q, hasLength);
    p = q;
  }
}

bool NeedsWideLength(wchar_t conversion, bool hasLength) { return (conversion == L's' || conversion == L'c') && !hasLength; }

// The format to hand the C library: `format` itself unless a %s or %c needs
// the wide length (most of the program's formats are numbers only).
const wchar_t* FormatForC(const wchar_t* format, std::wstring& storage) {
  bool needed = false;
  ForEachConversion(format, [&](const wchar_t* q, bool hasLength) { needed |= NeedsWideLength(*q, hasLength); });
  if (!needed) return format;
  storage = WideFormatSpec(format);
  return storage.c_str();
}

// "%d", "%Nd" or "%0Nd" (N one digit) and nothing else: the program's most
// frequent formats (a channel's PRN and SNR, a count), which it writes many
// times a second. Written here as the C library writes them: the sign, then
// spaces before it or zeros after it up to the width.
bool IsOneInteger(const wchar_t* format, bool& zeros, int& width) {
  if (format[0] != L'%') return false;
  const wchar_t* p = format + 1;
  zeros = *p == L'0';
  if (zeros) ++p;
  width = 0;
  if (*p >= L'1' && *p <= L'9') width = *p++ - L'0';
  return p[0] == L'd' && p[1] == 0 && (width > 0 || !zeros);
}

std::wstring OneInteger(int value, bool zeros, int width) {
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : unsigned(value);
  std::wstring digits;
  do {
    digits.insert(digits.begin(), wchar_t(L'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude > 0);
  const std::size_t sign = value < 0 ? 1 : 0;
  const std::size_t padding = std::size_t(width) > digits.size() + sign ? std::size_t(width) - digits.size() - sign : 0;
  if (zeros) digits.insert(0, padding, L'0');
  if (sign) digits.insert(0, 1, L'-');
  if (!zeros) digits.insert(0, padding, L' ');
  return digits;
}

std::wstring VFormat(const wchar_t* format, va_list args) {
  bool zeros = false;
  int width = 0;
  if (IsOneInteger(format, zeros, width)) {
    va_list copy;
    va_copy(copy, args);
    const int value = va_arg(copy, int);
    va_end(copy);
    return OneInteger(value, zeros, width);
  }
  std::wstring storage;
  const wchar_t* cFormat = FormatForC(format, storage);
  wchar_t small[256];
  std::vector<wchar_t> large;
  for (std::size_t size = std::size(small);; size *= 4) {
    wchar_t* buffer = small;
    if (size > std::size(small)) {
      large.resize(size);
      buffer = large.data();
    }
    va_list copy;
    va_copy(copy, args);
    const int n = std::vswprintf(buffer, size, cFormat, copy);
    va_end(copy);
    if (n >= 0 && std::size_t(n) < size) return std::wstring(buffer, std::size_t(n));
    if (size > (1u << 24)) return std::wstring();
  }
}

}  // namespace

std::wstring WideFormatSpec(const wchar_t* format) {
  std::wstring out;
  const wchar_t* copied = format;
  ForEachConversion(format, [&](const wchar_t* q, bool hasLength) {
    out.append(copied, q);
    if (NeedsWideLength(*q, hasLength)) out += L'l';
    copied = q;
  });
  out += copied;
  return out;
}

int CString::Find(const wchar_t* sub, int start) const {
  if (start < 0) start = 0;
  if (std::size_t(start) > m_text.size()) return -1;
  const auto pos = m_text.find(sub, std::size_t(start));
  return pos == std::wstring::npos ? -1 : int(pos);
}

int CString::Find(wchar_t ch, int start) const {
  const wchar_t sub[2] = {ch, 0};
  return Find(sub, start);
}

int CString::ReverseFind(wchar_t ch) const {
  const auto pos = m_text.rfind(ch);
  return pos == std::wstring::npos ? -1 : int(pos);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first >= GetLength()) return CString();
  if (count > GetLength() - first) count = GetLength() - first;
  return CString(m_text.substr(std::size_t(first), std::size_t(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  if (count < 0) count = 0;
  if (count > GetLength()) count = GetLength();
  return Mid(GetLength() - count, count);
}

void CString::Format(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  m_text = VFormat(format, args);
  va_end(args);
}

CString CString::Formatted(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  CString result(VFormat(format, args));
  va_end(args);
  return result;
}

std::string CString::ToBytes() const {
  std::string bytes;
  bytes.reserve(m_text.size());
  for (wchar_t ch : m_text) bytes += char(static_cast<unsigned char>(unsigned(ch) & 0xFF));
  return bytes;
}

std::string CString::ToUtf8() const {
  std::string out;
  for (wchar_t wc : m_text) platform::AppendUtf8(out, static_cast<char32_t>(wc));
  return out;
}

CString CString::FromUtf8(std::string_view utf8) {
  // A byte that does not start a complete, well-formed sequence stands for
  // itself (Latin-1), so no input swallows the characters after it.
  std::wstring out;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = byte(i);
    const int extra = lead >= 0xF8 ? -1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : lead >= 0x80 ? -1 : 0;
    bool complete = extra >= 0 && i + std::size_t(extra) < utf8.size();
    for (int k = 1; complete && k <= extra; ++k) complete = (byte(i + std::size_t(k)) & 0xC0) == 0x80;
    if (!complete) {
      out += wchar_t(lead);
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (byte(i + std::size_t(k)) & 0x3F);
    out += wchar_t(c);
    i += std::size_t(extra) + 1;
  }
  return CString(out);
}

int ScanW(const wchar_t* text, const wchar_t* format, ...) {
  std::wstring storage;
  const wchar_t* cFormat = FormatForC(format, storage);
  va_list args;
  va_start(args, format);
  const int n = std::vswscanf(text, cFormat, args);
  va_end(args);
  return n;
}

void platform::AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}
