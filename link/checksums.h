// Composing a command sentence: the text from "$" gets "*" and its checksum
// (CGpsPort::Checksum), two upper-case hexadecimal digits.
#pragma once
#include "platform/base/cstring.h"

// "$PSRF109,120" gives "$PSRF109,120*30".
CString WithChecksum(const CString& text);
