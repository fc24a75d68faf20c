// Where the fields of a received NMEA sentence are, and how the text of one
// is read. Numbers are read as the C library's scanf has always read them
// here: blanks, an optional sign, digits, and whatever follows them in the
// field ends the number.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace nmea {

// A field that starts with a whole number.
struct Int {
  int value = 0;
  // Text follows the number in the field ("36.5", "0$PTNTA").
  bool trailing = false;
  // Blanks before the number, or a number beyond an int's range (its value
  // then wraps as scanf's does).
  bool loose = false;

  constexpr Int() = default;
  constexpr Int(int v) : value(v) {}  // NOLINT: tables of expected reports read best with plain numbers
  constexpr Int(int v, bool trailingText, bool looseNumber) : value(v), trailing(trailingText), loose(looseNumber) {}
  friend bool operator==(const Int&, const Int&) = default;
};

// A numeric field: absent when the field is empty, missing, or does not
// start with a number.
using Number = std::optional<Int>;

Number ReadInt(std::wstring_view field);
// The field's first character; absent when the field is empty.
std::optional<wchar_t> FirstChar(std::wstring_view field);
// Whether the field is a number alone: no blanks, no text after it, within
// an int.
bool IsPlain(const Number& field);
// The field's number if it is plain, else `otherwise`.
int PlainValue(const Number& field, int otherwise = 0);

// scanf's "%d" at `at` (a width above 0 counts the sign and digits it may
// take, as in "%02d"): the number, with `at` moved past it; absent when no
// number starts there (blanks skipped).
std::optional<int> ScanDecimal(std::wstring_view text, std::size_t& at, int width = 0);

// The fields after a sentence's tag (the text before its first comma), one
// after another: field 1 is the one after the first comma. `ToLastStar`
// ends the list at the last "*" (no fields when there is none, or when it
// comes before the first comma); `ToEnd` runs to the end of the text, the
// "*" and checksum being part of the last field.
class Fields {
 public:
  enum Extent { kToLastStar, kToEnd };
  Fields(std::wstring_view sentence, Extent extent);
  // The next field; false when there are no more.
  bool Next(std::wstring_view& field);

 private:
  std::wstring_view m_rest;
  bool m_done = false;
};

// The Position page's way to find a field (see nmea_decoder.h): the
// position of the k-th comma (k >= 1) by k searches, the first from
// position 1, each further one from one past the previous result, so that
// after a miss (-1) the next search starts over at the first character.
int WrappingComma(std::wstring_view sentence, int k);
// The text after `open` up to, not including, `close`: an open before the
// text counts as its start, a negative length as none, and the slice stops
// at the end of the text.
std::wstring_view Slice(std::wstring_view sentence, int open, int close);

// Position of the first "$" that starts a tag of `type` ("GSA") from any
// talker (two capital letters), or -1.
int SentenceTag(std::wstring_view line, std::wstring_view type);

}  // namespace nmea
