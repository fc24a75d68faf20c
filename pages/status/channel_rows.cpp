// What a GSA and a GSV show on the page. A GPS-only receiver's are read as
// the page has always read them: its fields one after another, so an empty
// field stops the reading and leaves the later targets as they were
// (nmea::InOrder). Once the receiver speaks for more than GPS, the page shows
// the sky instead (sky_rows.cpp says why).
#include <algorithm>
#include <iterator>

#include "pages/status/cn_page.h"
#include "platform/windows/pump.h"
#include "reception/receiver_state.h"

void CCnPage::ShowEngineeringText(const int* used, int count) {
  CString text;
  for (int i = 0; i < std::max(count, int(kSlots)); ++i) {
    if (i) text += L",";
    text += CString::Formatted(L"%d", i < count ? used[i] : 0);
  }
  text += CString::Formatted(L" %d %s", g_noFixGsaCount, L"sec");
  m_engineeringEdit.SetWindowText(text);
}

void CCnPage::ShowGsa(const nmea::Gsa& gsa) {
  m_fixEdit.SetWindowText(g_fixText);
  if (g_sky.SpeaksBeyondGps()) {
    ShowGnssGsa();
    return;
  }
  for (int& prn : m_usedPrn) prn = 0;
  nmea::InOrder used;
  for (int i = 0; i < kSlots; ++i) used.Read(gsa.satellites[std::size_t(i)], m_usedPrn[i]);
  ShowEngineeringText(m_usedPrn, kSlots);
  PumpMessages(*this);
}

void CCnPage::ShowGsv(const nmea::Gsv& gsv) {
  int inView = 0;
  if (g_sky.SpeaksBeyondGps()) {
    FillRowsFromSky();
    inView = g_sky.InView();
  } else {
    inView = FillGpsOnlyRows(gsv);
  }
  SendMessage(WM_PAINT);
  m_viewSvEdit.SetWindowText(CString::Formatted(L"%2d", inView));
  PumpMessages(*this);
}

int CCnPage::FillGpsOnlyRows(const nmea::Gsv& gsv) {
  int sentenceCount = 0;
  int sentence = 0;
  int inView = 0;
  nmea::InOrder().Read(gsv.count, sentenceCount).Read(gsv.number, sentence).Read(gsv.inView, inView);

  // Satellite k of sentence m fills row 4 (m - 1) + k.
  // Mended: satellites whose row lies outside the twelve-row table (a fourth
  // sentence, a sentence number below 1) are skipped rather than written past
  // it; the row is computed wide so that no sentence number can overflow it.
  const auto fill = [this](long long row, const nmea::GsvSatellite& satellite) {
    if (row < 0 || row >= kSlots) return;
    const int r = static_cast<int>(row);
    int snr = static_cast<int>(m_satSnr[r]);
    nmea::InOrder()
        .Read(satellite.prn, m_satPrn[r])
        .Read(satellite.elevation, m_satElevation[r])
        .Read(satellite.azimuth, m_satAzimuth[r])
        .Read(satellite.snr, snr);
    m_satSnr[r] = static_cast<unsigned>(snr);
  };
  long long row = 4LL * (static_cast<long long>(sentence) - 1);
  for (const nmea::GsvSatellite& satellite : gsv.satellites) fill(row++, satellite);
  // The fields after the last whole satellite are read as one more.
  if (!gsv.rest.empty()) {
    nmea::GsvSatellite cut;
    nmea::Number* const fields[] = {&cut.prn, &cut.elevation, &cut.azimuth};
    for (std::size_t i = 0; i < gsv.rest.size() && i < std::size(fields); ++i) *fields[i] = gsv.rest[i];
    fill(row, cut);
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
  return inView;
}
