#include "reception/sentence_fields.h"

#include <limits>
#include <string_view>

#include "link/receiver_interface.h"

namespace fields {

int CommaAfter(const CString& line, int n, int from) {
  int pos = from;
  for (int i = 0; i < n; ++i) {
    pos = line.Find(L',', pos + 1);
    if (pos < 0) return -1;
  }
  return pos;
}

CString TailAfter(const CString& line, int comma) {
  const int star = line.ReverseFind(L'*');
  if (comma < 0 || star <= comma) return CString();
  return line.Mid(comma + 1, star - comma - 1);
}

CString TailAfterComma(const CString& line, int n) { return TailAfter(line, CommaAfter(line, n)); }

CString FieldAfterComma(const CString& line, int n) {
  const int open = CommaAfter(line, n);
  const int close = open < 0 ? -1 : CommaAfter(line, 1, open);
  return close < 0 ? CString() : line.Mid(open + 1, close - open - 1);
}

wchar_t CharAfterComma(const CString& line, int n) {
  const int comma = CommaAfter(line, n);
  return comma >= 0 && comma + 1 < line.GetLength() ? line[comma + 1] : L'\0';
}

int SentenceTag(const CString& line, const wchar_t* type) {
  const std::wstring_view text = line.str();
  const std::wstring_view wanted = type;
  for (std::size_t dollar = text.find(L'$'); dollar != std::wstring_view::npos; dollar = text.find(L'$', dollar + 1)) {
    const std::wstring_view tag = text.substr(dollar + 1, 2 + wanted.size());
    if (tag.size() < 2 + wanted.size() || tag.substr(2) != wanted) continue;
    for (const wchar_t* talker : kTalkers) {
      if (tag.substr(0, 2) == talker) return int(dollar);
    }
  }
  return -1;
}

std::vector<CString> FieldList(const CString& sentence) {
  std::vector<CString> list;
  const int first = CommaAfter(sentence, 1);
  if (first < 0 || sentence.ReverseFind(L'*') <= first) return list;
  const CString tail = TailAfter(sentence, first);
  for (int start = 0;;) {
    const int comma = tail.Find(L',', start);
    list.push_back(tail.Mid(start, (comma < 0 ? tail.GetLength() : comma) - start));
    if (comma < 0) return list;
    start = comma + 1;
  }
}

bool ReadNumber(const CString& field, int& value) {
  const std::wstring& text = field.str();
  std::size_t i = text.size() > 0 && (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
  if (i == text.size()) return false;
  long long number = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    number = number * 10 + (text[i] - L'0');
    if (number > 2147483648LL) return false;
  }
  if (text[0] == L'-') number = -number;
  if (number > std::numeric_limits<int>::max()) return false;
  value = int(number);
  return true;
}

int WrappingComma(const CString& sentence, int k) {
  int pos = sentence.Find(L',', 1);
  for (int i = 1; i < k; ++i) pos = sentence.Find(L',', pos + 1);
  return pos;
}

CString Slice(const CString& sentence, int open, int close) { return sentence.Mid(open + 1, close - open - 1); }

}  // namespace fields
