// The message log of the store (g_messageLog, g_messageLines): every
// received line, and what empties it.
#pragma once
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

// Past this length the log is emptied.
inline constexpr int kMessageLogLimit = 10000;

// Appends CR LF and `line`, and counts it. Deliberate: past its bound the
// log is emptied whole, not trimmed, and the line count goes on.
void LogLine(const CString& line);

// Sends a command sentence through g_gpsPort (CGpsPort::SendCommand).
// Deliberate: once the receiver took it the log starts again from empty, so
// the Message page shows what came after the command.
BOOL SendCommand(const CString& command);
