#include "reception/message_log.h"

#include "link/gps_port.h"
#include "reception/receiver_state.h"

void LogLine(const CString& line) {
  ++g_messageLines;
  g_messageLog += L"\r\n";
  g_messageLog += line;
  if (g_messageLog.GetLength() > kMessageLogLimit) g_messageLog.Empty();
}

BOOL SendCommand(const CString& command) {
  if (!g_gpsPort.SendCommand(command)) return FALSE;
  g_messageLog.Empty();
  g_messageLines = 0;
  return TRUE;
}
