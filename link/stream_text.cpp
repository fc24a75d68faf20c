#include "link/stream_text.h"

#include <string>

#include "link/receiver_interface.h"

CString TextOfRead(const BYTE* bytes, DWORD count, bool skipZeros) {
  std::wstring text;
  text.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    if (bytes[i] != 0) {
      text += static_cast<wchar_t>(bytes[i]);
    } else if (!skipZeros) {
      break;
    }
  }
  return CString(std::move(text));
}

bool ShowsNmea(const CString& text) { return text.Find(kNmeaTag) >= 0; }
