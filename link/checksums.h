// Composing a command sentence: the text from "$" gets "*" and its checksum
// (CGpsPort::Checksum), two upper-case hexadecimal digits.
#pragma once
#include <string_view>

#include "platform/base/cstring.h"

// "$PSRF109,120" gives "$PSRF109,120*30".
CString WithChecksum(const CString& text);

// What the checksum a received sentence carries says of it. The sentence
// runs from its "$" to the first "*"; two hexadecimal digits (either case)
// after the "*" are its checksum. A "$" before the "*" means the sentence
// was cut short and another one glued on: that checksum is not its own.
enum class CarriedChecksum {
  kNone,     // no "*": nothing to check
  kMatches,
  kWrong,    // digits that differ, a glued sentence, or no two digits after "*"
};
CarriedChecksum CheckCarriedChecksum(std::wstring_view sentence);
