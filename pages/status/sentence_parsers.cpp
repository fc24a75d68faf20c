// GGA, GSA and GSV: fields are found by counting commas, field lists end at
// the last "*", and tails are read with scanf rules, so an empty field stops
// the scan and leaves later targets as they were.
#include "app/page_conventions.h"
#include "pages/status/cn_page.h"
#include "platform/clock.h"
#include "reception/receiver_state.h"

namespace {

// Position of the n-th comma after position `from` (-1: from the start), or -1.
int FindComma(const CString& line, int n, int from = -1) {
  int pos = from;
  for (int i = 0; i < n; ++i) {
    pos = line.Find(L',', pos + 1);
    if (pos < 0) return -1;
  }
  return pos;
}

// The text after the comma at `comma` up to the last "*"; empty when the
// comma is missing or the "*" is missing or comes first.
CString TailAfter(const CString& line, int comma) {
  const int star = line.ReverseFind(L'*');
  if (comma < 0 || star <= comma) return CString();
  return line.Mid(comma + 1, star - comma - 1);
}

CString TailAfterComma(const CString& line, int n) { return TailAfter(line, FindComma(line, n)); }

}  // namespace

void CCnPage::ParseGga(CString line) {
  const int qualityComma = FindComma(line, 6);
  const bool differential = qualityComma >= 0 && qualityComma + 1 < line.GetLength() &&
                            line[qualityComma + 1] == L'2';
  m_dgpsSuffix = differential ? L"+DGPS" : L"";

  const int altitudeComma = FindComma(line, 9);
  const int unitComma = altitudeComma < 0 ? -1 : line.Find(L',', altitudeComma + 1);
  g_altitudeText = unitComma < 0 ? CString() : line.Mid(altitudeComma + 1, unitComma - altitudeComma - 1);
}

void CCnPage::ParseGsa(CString line) {
  for (int& prn : m_usedPrn) prn = 0;

  wchar_t mode = 0;
  int fixType = 0;
  ScanW(TailAfterComma(line, 1), L"%c,%d", &mode, &fixType);
  switch (fixType) {
    case 1:
      if (g_fixSeen == 1) Sleep(100);
      g_fixText = L"No" + m_dgpsSuffix;
      break;
    case 2:
      g_fixText = L"2D" + m_dgpsSuffix;
      g_fixSeen = 1;
      break;
    case 3:
      g_fixText = L"3D" + m_dgpsSuffix;
      g_fixSeen = 1;
      break;
    default:
      break;
  }
  m_fixEdit.SetWindowText(g_fixText);

  int* u = m_usedPrn;
  ScanW(TailAfterComma(line, 3), L"%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &u[0], &u[1], &u[2], &u[3], &u[4],
        &u[5], &u[6], &u[7], &u[8], &u[9], &u[10], &u[11]);

  CString text;
  text.Format(L"%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", u[0], u[1], u[2], u[3], u[4], u[5], u[6], u[7], u[8],
              u[9], u[10], u[11]);
  text += CString::Formatted(L" %d %s", g_noFixGsaCount, L"sec");
  m_engineeringEdit.SetWindowText(text);

  PumpMessages(*this);
}

void CCnPage::ParseGsv(CString line) {
  int sentenceCount = 0;
  int sentence = 0;
  int inView = 0;
  ScanW(TailAfterComma(line, 1), L"%d,%d,%d", &sentenceCount, &sentence, &inView);

  // Group k starts after comma 4 + 4k and fills row 4 (m - 1) + k. Groups
  // whose row lies outside the twelve-row table are skipped; the row is
  // computed wide so that no sentence number can overflow it.
  long long row = 4LL * (static_cast<long long>(sentence) - 1);
  for (int comma = FindComma(line, 4); comma >= 0 && row < kSlots; comma = FindComma(line, 4, comma), ++row) {
    if (row < 0) continue;
    const int r = static_cast<int>(row);
    int snr = static_cast<int>(m_satSnr[r]);
    ScanW(TailAfter(line, comma), L"%d,%d,%d,%d", &m_satPrn[r], &m_satElevation[r], &m_satAzimuth[r], &snr);
    m_satSnr[r] = static_cast<unsigned>(snr);
  }

  if (inView >= 0 && inView < kSlots) {
    for (int r = inView; r < kSlots; ++r) {
      m_satPrn[r] = 0;
      m_satElevation[r] = 0;
      m_satAzimuth[r] = 0;
      m_satSnr[r] = 0;
    }
  }

  SendMessage(WM_PAINT);
  m_viewSvEdit.SetWindowText(CString::Formatted(L"%2d", inView));
  PumpMessages(*this);
}
