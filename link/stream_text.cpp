#include "link/stream_text.h"

#include <string>

#include "link/checksums.h"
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

namespace {

bool IsCapital(wchar_t c) { return c >= L'A' && c <= L'Z'; }

// Whether a well-formed sentence starts at `dollar`.
bool SentenceAt(std::wstring_view text, std::size_t dollar) {
  std::size_t at = dollar + 1;
  if (at >= text.size() || !IsCapital(text[at])) return false;
  const std::size_t addressStart = at;
  while (at < text.size() && (IsCapital(text[at]) || (text[at] >= L'0' && text[at] <= L'9'))) ++at;
  const std::size_t address = at - addressStart;
  if (address < 4 || address > 10 || at >= text.size() || text[at] != L',') return false;
  for (++at; at < text.size(); ++at) {
    const wchar_t c = text[at];
    if (c == L'*') return CheckCarriedChecksum(text.substr(dollar)) == CarriedChecksum::kMatches;
    if (c == L'\r' || c == L'\n') return true;
    if (c < 0x20 || c > 0x7E || c == L'$') return false;
  }
  return false;  // not whole yet
}

}  // namespace

bool HoldsNmeaSentence(std::wstring_view text) {
  for (std::size_t dollar = text.find(L'$'); dollar != std::wstring_view::npos; dollar = text.find(L'$', dollar + 1)) {
    if (SentenceAt(text, dollar)) return true;
  }
  return false;
}
