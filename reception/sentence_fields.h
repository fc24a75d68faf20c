// Where the fields of a received sentence are. Fields are found by counting
// commas (the one after the sentence tag is comma 1) and a field list ends at
// the last "*"; the text found is read with scanf rules by the page that
// shows it.
//
// Deliberate: two sets of rules, and they differ. The GPS Status parsers
// count from the first character and give up at a missing comma; the
// Position page starts its first search at the second character and, after a
// miss, starts the next search over from the first comma, and its slices
// clamp to the line. Both are what the pages have always shown for short or
// malformed sentences (a GSA with ten commas shows fields 4 to 6 as its
// DOPs), so neither is brought into line with the other.
#pragma once
#include <vector>

#include "platform/base/cstring.h"

namespace fields {

// --- The GPS Status parsers (GGA, GSA, GSV) ---

// Position of the n-th comma after position `from` (-1: from the first
// character), or -1 when there are fewer.
int CommaAfter(const CString& line, int n, int from = -1);
// The text after the comma at `comma` up to the last "*"; empty when the
// comma is missing (-1), or the "*" is missing or comes first.
CString TailAfter(const CString& line, int comma);
// TailAfter the n-th comma.
CString TailAfterComma(const CString& line, int n);
// The text between the n-th comma and the next one; empty when either is missing.
CString FieldAfterComma(const CString& line, int n);
// The character right after the n-th comma, or 0 when there is none.
wchar_t CharAfterComma(const CString& line, int n);

// --- Sentences of any talker (multi-constellation receivers) ---

// Position of the first "$" that starts a tag of `type` ("GSA") from one of
// the known talkers, or -1.
int SentenceTag(const CString& line, const wchar_t* type);
// The fields after the tag up to the last "*", one entry per field (empty
// ones included); none when the line has no "*" or it comes before comma 1.
std::vector<CString> FieldList(const CString& sentence);
// A whole field as an optionally signed decimal integer that fits an int;
// false (value untouched) for an empty field or any other text.
bool ReadNumber(const CString& field, int& value);

// --- The Position page ---

// Position of the k-th comma (k >= 1) by k searches: the first from position
// 1, each further one from one past the previous result, so that after a
// miss (-1) the next search starts over at the first character.
int WrappingComma(const CString& sentence, int k);
// The text after `open` up to, not including, `close`: an open before the
// line counts as its start, a negative length as none, and the slice stops
// at the end of the line.
CString Slice(const CString& sentence, int open, int close);

}  // namespace fields
