// The receiver's query replies carry their value as the last word of the line.
#pragma once
#include "platform/base/cstring.h"

// The text after the last ':' of a reply line; the whole line if it has none.
inline CString ReplyWord(const CString& reply) { return reply.Mid(reply.ReverseFind(L':') + 1); }
