#include "reception/nmea_fields.h"

#include <climits>


namespace nmea {
namespace {

// The blanks scanf skips: the C library's for every character a line can hold.
bool IsBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Beyond this the C library's conversion holds the number at its limit.
constexpr unsigned long long kSaturated = static_cast<unsigned long long>(LONG_MAX) + 1;

}  // namespace

std::optional<int> ScanDecimal(std::wstring_view text, std::size_t& at, int width) {
  std::size_t i = at;
  while (i < text.size() && IsBlank(text[i])) ++i;
  int left = width > 0 ? width : -1;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) {
    negative = text[i] == L'-';
    ++i;
    if (left > 0) --left;
  }
  const std::size_t digits = i;
  unsigned long long magnitude = 0;
  for (; i < text.size() && left != 0 && IsDigit(text[i]); ++i) {
    magnitude = magnitude <= kSaturated / 10 ? magnitude * 10 + unsigned(text[i] - L'0') : kSaturated + 1;
    if (left > 0) --left;
  }
  if (i == digits) return std::nullopt;
  at = i;
  // As strtol's long, then stored into an int: the low 32 bits.
  long value = 0;
  if (!negative) {
    value = magnitude > static_cast<unsigned long long>(LONG_MAX) ? LONG_MAX : static_cast<long>(magnitude);
  } else {
    value = magnitude >= kSaturated ? LONG_MIN : -static_cast<long>(magnitude);
  }
  return static_cast<int>(value);
}

Number ReadInt(std::wstring_view field) {
  std::size_t at = 0;
  const std::optional<int> value = ScanDecimal(field, at);
  if (!value) return std::nullopt;
  // Without blanks the number starts the field. Beyond an int it does not
  // read back as the digits it was written with.
  const bool blanks = IsBlank(field[0]);
  std::size_t digit = 0;
  while (!IsDigit(field[digit])) ++digit;
  const bool negative = digit > 0 && field[digit - 1] == L'-';
  long long magnitude = 0;
  for (; digit < at && magnitude <= 2147483648LL; ++digit) magnitude = magnitude * 10 + (field[digit] - L'0');
  const bool beyond = magnitude > (negative ? 2147483648LL : 2147483647LL);
  return Int(*value, at < field.size(), blanks || beyond);
}

std::optional<wchar_t> FirstChar(std::wstring_view field) {
  if (field.empty()) return std::nullopt;
  return field[0];
}

bool IsPlain(const Number& field) { return field && !field->trailing && !field->loose; }

int PlainValue(const Number& field, int otherwise) { return IsPlain(field) ? field->value : otherwise; }

Fields::Fields(std::wstring_view sentence, Extent extent) {
  const std::size_t comma = sentence.find(L',');
  if (comma == std::wstring_view::npos) {
    m_done = true;
    return;
  }
  std::size_t end = sentence.size();
  if (extent == kToLastStar) {
    const std::size_t star = sentence.rfind(L'*');
    if (star == std::wstring_view::npos || star < comma) {
      m_done = true;
      return;
    }
    end = star;
  }
  m_rest = sentence.substr(comma + 1, end - comma - 1);
}

bool Fields::Next(std::wstring_view& field) {
  if (m_done) return false;
  const std::size_t comma = m_rest.find(L',');
  if (comma == std::wstring_view::npos) {
    field = m_rest;
    m_done = true;
  } else {
    field = m_rest.substr(0, comma);
    m_rest.remove_prefix(comma + 1);
  }
  return true;
}

int WrappingComma(std::wstring_view sentence, int k) {
  // A search from `from` as the program's strings search: a start past the
  // end finds nothing.
  const auto find = [&sentence](int from) {
    if (from < 0) from = 0;
    if (std::size_t(from) > sentence.size()) return -1;
    const std::size_t at = sentence.find(L',', std::size_t(from));
    return at == std::wstring_view::npos ? -1 : int(at);
  };
  int pos = find(1);
  for (int i = 1; i < k; ++i) pos = find(pos + 1);
  return pos;
}

std::wstring_view Slice(std::wstring_view sentence, int open, int close) {
  int first = open + 1;
  int count = close - open - 1;
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (std::size_t(first) >= sentence.size()) return {};
  return sentence.substr(std::size_t(first), std::size_t(count));
}

int SentenceTag(std::wstring_view line, std::wstring_view type) {
  const auto capital = [](wchar_t c) { return c >= L'A' && c <= L'Z'; };
  for (std::size_t dollar = line.find(L'$'); dollar != std::wstring_view::npos; dollar = line.find(L'$', dollar + 1)) {
    const std::wstring_view tag = line.substr(dollar + 1, 2 + type.size());
    if (tag.size() == 2 + type.size() && capital(tag[0]) && capital(tag[1]) && tag.substr(2) == type) {
      return int(dollar);
    }
  }
  return -1;
}

}  // namespace nmea
