// CString: the wide string the program's code works with, with the search,
// slicing and printf/scanf-style formatting it relies on. In formats, "%s" and
// "%c" mean wide strings and characters, as in the original framework.
#pragma once
#include <string>
#include <string_view>

class CString {
 public:
  CString() = default;
  CString(const wchar_t* text) : m_text(text ? text : L"") {}
  CString(std::wstring text) : m_text(std::move(text)) {}
  CString(std::wstring_view text) : m_text(text) {}

  int GetLength() const { return int(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  wchar_t GetAt(int i) const { return m_text.at(std::size_t(i)); }
  wchar_t operator[](int i) const { return GetAt(i); }

  // Position of the first match at or after start, or -1. A negative start
  // counts as 0.
  int Find(const wchar_t* sub, int start = 0) const;
  int Find(wchar_t ch, int start = 0) const;
  // Position of the last occurrence of ch, or -1.
  int ReverseFind(wchar_t ch) const;

  // Slices clamp: a start before 0 counts as 0, a negative count as 0, and a
  // slice running past the end stops there.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;

  // printf rules of the C library, with the wide meaning of %s and %c.
  void Format(const wchar_t* format, ...);
  static CString Formatted(const wchar_t* format, ...);

  operator const wchar_t*() const { return m_text.c_str(); }
  const wchar_t* c_str() const { return m_text.c_str(); }
  const std::wstring& str() const { return m_text; }
  // Low byte of every character, as sent to the receiver and written to log files.
  std::string ToBytes() const;
  std::string ToUtf8() const;
  static CString FromUtf8(std::string_view utf8);

  CString& operator=(const wchar_t* text) { m_text = text ? text : L""; return *this; }
  CString& operator+=(const CString& other) { m_text += other.m_text; return *this; }
  CString& operator+=(const wchar_t* other) { m_text += other; return *this; }
  CString& operator+=(wchar_t ch) { m_text += ch; return *this; }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
  friend CString operator+(const CString& a, const wchar_t* b) { return CString(a.m_text + b); }
  friend CString operator+(const wchar_t* a, const CString& b) { return CString(a + b.m_text); }
  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CString& a, const wchar_t* b) { return a.m_text == b; }
  friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

 private:
  std::wstring m_text;
};

// swscanf with the wide meaning of %c and %s (targets are wchar_t), so the
// scan formats read exactly as the C library's scanf rules say.
int ScanW(const wchar_t* text, const wchar_t* format, ...);

// The C library's format with the wide meaning of %s and %c rewritten for glibc.
std::wstring WideFormatSpec(const wchar_t* format);

namespace platform {
// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);
}  // namespace platform
