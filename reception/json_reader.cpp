#include "reception/json_reader.h"

#include <charconv>
#include <string>
#include <system_error>

namespace json {
namespace {

class Reader {
 public:
  explicit Reader(std::wstring_view text) : m_text(text) {}

  std::optional<Value> Document() {
    Value value;
    if (!Read(value, 0)) return std::nullopt;
    SkipBlanks();
    if (m_at != m_text.size()) return std::nullopt;
    return value;
  }

 private:
  bool AtEnd() const { return m_at >= m_text.size(); }
  wchar_t Peek() const { return AtEnd() ? L'\0' : m_text[m_at]; }

  void SkipBlanks() {
    while (!AtEnd() && (Peek() == L' ' || Peek() == L'\t' || Peek() == L'\n' || Peek() == L'\r')) ++m_at;
  }

  bool Take(wchar_t expected) {
    if (AtEnd() || m_text[m_at] != expected) return false;
    ++m_at;
    return true;
  }

  bool TakeWord(std::wstring_view word) {
    if (m_text.substr(m_at, word.size()) != word) return false;
    m_at += word.size();
    return true;
  }

  bool Read(Value& value, int depth) {
    if (depth >= kMaxDepth || ++m_values > kMaxValues) return false;
    SkipBlanks();
    switch (Peek()) {
      case L'{': return ReadObject(value, depth);
      case L'[': return ReadArray(value, depth);
      case L'"': value.kind = Value::Kind::kString; return ReadString(value.text);
      case L't': value.kind = Value::Kind::kBoolean; value.boolean = true; return TakeWord(L"true");
      case L'f': value.kind = Value::Kind::kBoolean; return TakeWord(L"false");
      case L'n': value.kind = Value::Kind::kNull; return TakeWord(L"null");
      default: value.kind = Value::Kind::kNumber; return ReadNumber(value.number);
    }
  }

  bool ReadObject(Value& value, int depth) {
    value.kind = Value::Kind::kObject;
    ++m_at;  // {
    SkipBlanks();
    if (Take(L'}')) return true;
    for (;;) {
      SkipBlanks();
      Member member;
      if (Peek() != L'"' || !ReadString(member.name)) return false;
      SkipBlanks();
      if (!Take(L':') || !Read(member.value, depth + 1)) return false;
      value.members.push_back(std::move(member));
      SkipBlanks();
      if (Take(L'}')) return true;
      if (!Take(L',')) return false;
    }
  }

  bool ReadArray(Value& value, int depth) {
    value.kind = Value::Kind::kArray;
    ++m_at;  // [
    SkipBlanks();
    if (Take(L']')) return true;
    for (;;) {
      Value item;
      if (!Read(item, depth + 1)) return false;
      value.items.push_back(std::move(item));
      SkipBlanks();
      if (Take(L']')) return true;
      if (!Take(L',')) return false;
    }
  }

  // Four hexadecimal digits after "\u".
  std::optional<unsigned> ReadHex4() {
    if (m_text.size() - m_at < 4) return std::nullopt;
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const wchar_t c = m_text[m_at++];
      const int digit = c >= L'0' && c <= L'9'   ? c - L'0'
                        : c >= L'a' && c <= L'f' ? c - L'a' + 10
                        : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                                 : -1;
      if (digit < 0) return std::nullopt;
      code = code * 16 + unsigned(digit);
    }
    return code;
  }

  bool ReadString(std::wstring& out) {
    ++m_at;  // the opening quote
    for (;;) {
      if (AtEnd()) return false;
      const wchar_t c = m_text[m_at++];
      if (c == L'"') return true;
      if (c < 0x20) return false;
      if (c != L'\\') {
        out += c;
        continue;
      }
      if (AtEnd()) return false;
      switch (const wchar_t escaped = m_text[m_at++]) {
        case L'"': case L'\\': case L'/': out += escaped; break;
        case L'b': out += L'\b'; break;
        case L'f': out += L'\f'; break;
        case L'n': out += L'\n'; break;
        case L'r': out += L'\r'; break;
        case L't': out += L'\t'; break;
        case L'u': {
          const std::optional<unsigned> code = ReadHex4();
          if (!code) return false;
          unsigned point = *code;
          // A surrogate pair is one character; half of one stands for none.
          if (point >= 0xD800 && point <= 0xDBFF && m_text.substr(m_at, 2) == L"\\u") {
            const std::size_t back = m_at;
            m_at += 2;
            const std::optional<unsigned> low = ReadHex4();
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
              point = 0x10000 + ((point - 0xD800) << 10) + (*low - 0xDC00);
            } else {
              m_at = back;
            }
          }
          out += point >= 0xD800 && point <= 0xDFFF ? L'\uFFFD' : wchar_t(point);
          break;
        }
        default: return false;
      }
    }
  }

  // RFC 8259's grammar exactly: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool ReadNumber(double& number) {
    const std::size_t start = m_at;
    const auto digits = [this] {
      const std::size_t from = m_at;
      while (Peek() >= L'0' && Peek() <= L'9') ++m_at;
      return m_at - from;
    };
    Take(L'-');
    if (Take(L'0')) {
      if (Peek() >= L'0' && Peek() <= L'9') return false;
    } else if (digits() == 0) {
      return false;
    }
    if (Take(L'.') && digits() == 0) return false;
    if (Take(L'e') || Take(L'E')) {
      if (!Take(L'+')) Take(L'-');
      if (digits() == 0) return false;
    }
    std::string ascii(m_text.begin() + std::ptrdiff_t(start), m_text.begin() + std::ptrdiff_t(m_at));
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), number);
    return error == std::errc() && end == ascii.data() + ascii.size();
  }

  std::wstring_view m_text;
  std::size_t m_at = 0;
  std::size_t m_values = 0;
};

}  // namespace

const Value* Value::Find(std::wstring_view name) const {
  for (const Member& member : members) {
    if (member.name == name) return &member.value;
  }
  return nullptr;
}

std::optional<double> Value::AsNumber() const {
  return kind == Kind::kNumber ? std::optional<double>(number) : std::nullopt;
}

std::optional<bool> Value::AsBoolean() const {
  return kind == Kind::kBoolean ? std::optional<bool>(boolean) : std::nullopt;
}

const std::wstring* Value::AsString() const { return kind == Kind::kString ? &text : nullptr; }

const std::vector<Value>* Value::AsArray() const { return kind == Kind::kArray ? &items : nullptr; }

std::optional<Value> Parse(std::wstring_view text) { return Reader(text).Document(); }

}  // namespace json
