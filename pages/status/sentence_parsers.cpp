// GGA, GSA and GSV: fields are found by counting commas, field lists end at
// the last "*" (reception/sentence_fields.h), and tails are read with scanf
// rules, so an empty field stops the scan and leaves later targets as they were.
// Every GSA and GSV also goes to m_sky; once the receiver speaks for more than
// GPS, the page shows m_sky instead (sky_rows.cpp says why).
#include <algorithm>

#include "app/page_conventions.h"
#include "pages/status/cn_page.h"
#include "platform/events/waits.h"
#include "reception/receiver_state.h"
#include "reception/sentence_fields.h"

using fields::CommaAfter;
using fields::TailAfter;
using fields::TailAfterComma;

void CCnPage::ParseGga(CString line) {
  // An empty quality field gives the comma after it: no suffix.
  m_dgpsSuffix = fields::CharAfterComma(line, 6) == L'2' ? L"+DGPS" : L"";
  g_altitudeText = fields::FieldAfterComma(line, 9);
}

void CCnPage::ShowFixType(int fixType) {
  switch (fixType) {
    case 1:
      if (g_fixSeen == 1) Sleep(100);  // Deliberate: a lost fix pauses the loop briefly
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
}

void CCnPage::ShowEngineeringText(const int* used, int count) {
  CString text;
  for (int i = 0; i < std::max(count, int(kSlots)); ++i) {
    if (i) text += L",";
    text += CString::Formatted(L"%d", i < count ? used[i] : 0);
  }
  text += CString::Formatted(L" %d %s", g_noFixGsaCount, L"sec");
  m_engineeringEdit.SetWindowText(text);
}

void CCnPage::ParseGsa(CString line) {
  const gnss::GsaReading gsa = m_sky.TakeGsa(line);
  if (gsa.beyondGps) m_multiGnss = 1;
  if (m_multiGnss) {
    ShowGnssGsa(gsa);
    return;
  }

  for (int& prn : m_usedPrn) prn = 0;

  wchar_t mode = 0;
  int fixType = 0;
  ScanW(TailAfterComma(line, 1), L"%c,%d", &mode, &fixType);
  ShowFixType(fixType);
  m_fixEdit.SetWindowText(g_fixText);

  int* u = m_usedPrn;
  ScanW(TailAfterComma(line, 3), L"%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &u[0], &u[1], &u[2], &u[3], &u[4],
        &u[5], &u[6], &u[7], &u[8], &u[9], &u[10], &u[11]);
  ShowEngineeringText(m_usedPrn, kSlots);

  PumpMessages(*this);
}

void CCnPage::ParseGsv(CString line) {
  if (m_sky.TakeGsv(line)) m_multiGnss = 1;
  if (m_multiGnss) {
    ShowGnssGsv();
    return;
  }

  int sentenceCount = 0;
  int sentence = 0;
  int inView = 0;
  ScanW(TailAfterComma(line, 1), L"%d,%d,%d", &sentenceCount, &sentence, &inView);

  // Group k starts after comma 4 + 4k and fills row 4 (m - 1) + k.
  // Mended: groups whose row lies outside the twelve-row table (a fourth
  // sentence, a sentence number below 1) are skipped rather than written past
  // it; the row is computed wide so that no sentence number can overflow it.
  long long row = 4LL * (static_cast<long long>(sentence) - 1);
  for (int comma = CommaAfter(line, 4); comma >= 0 && row < kSlots; comma = CommaAfter(line, 4, comma), ++row) {
    if (row < 0) continue;
    const int r = static_cast<int>(row);
    int snr = static_cast<int>(m_satSnr[r]);
    ScanW(TailAfter(line, comma), L"%d,%d,%d,%d", &m_satPrn[r], &m_satElevation[r], &m_satAzimuth[r], &snr);
    m_satSnr[r] = static_cast<unsigned>(snr);
  }

  // Deliberate: on every GSV sentence, not only the last of its group.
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
