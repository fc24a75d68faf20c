// What a GSA and a GSV show on the page. A GPS-only receiver's rows are
// filled as the page has always filled them, satellite k of GSV sentence m on
// row 4 (m - 1) + k. Once the receiver speaks for more than GPS, the page
// shows the sky instead (sky_rows.cpp says why).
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
  // Mended: every satellite the sentence lists is used. The list was read
  // up to its first empty slot, and receivers that leave slots empty
  // between satellites (Garmin's) showed used ones blue.
  for (int& prn : m_usedPrn) prn = 0;
  int used = 0;
  for (const nmea::Number& satellite : gsa.satellites) {
    if (satellite && satellite->value != 0) m_usedPrn[used++] = satellite->value;
  }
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
  // Mended: each of a satellite's four fields is its own, an empty one 0 (an
  // SNR: not tracked). An empty field used to stop the reading, and the row
  // kept the SNR, or the place, of the satellite shown there before.
  const auto fill = [this](long long row, const nmea::GsvSatellite& satellite) {
    if (row < 0 || row >= kSlots) return;
    const int r = static_cast<int>(row);
    const auto value = [](const nmea::Number& field) { return field ? field->value : 0; };
    m_satPrn[r] = value(satellite.prn);
    m_satElevation[r] = value(satellite.elevation);
    m_satAzimuth[r] = value(satellite.azimuth);
    m_satSnr[r] = static_cast<unsigned>(value(satellite.snr));
  };
  long long row = 4LL * (static_cast<long long>(sentence) - 1);
  for (const nmea::GsvSatellite& satellite : gsv.satellites) fill(row++, satellite);
  // The fields after the last whole satellite are read as one more, unless
  // they name the signal (NMEA 4.11): that is no satellite.
  if (!gsv.rest.empty() && !gsv.signalId) {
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
