#include "reception/sentence_fields.h"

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

int WrappingComma(const CString& sentence, int k) {
  int pos = sentence.Find(L',', 1);
  for (int i = 1; i < k; ++i) pos = sentence.Find(L',', pos + 1);
  return pos;
}

CString Slice(const CString& sentence, int open, int close) { return sentence.Mid(open + 1, close - open - 1); }

}  // namespace fields
