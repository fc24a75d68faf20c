// The channel rows of a receiver that tracks more than GPS.
//
// Deliberate: two paths. A receiver that has only ever sent GP sentences
// (the SiRF receivers gpsview was made for) is shown exactly as it always
// was: rows b = 4 (m - 1) + k of each GSV sentence, rows from n on cleared on
// every sentence, an empty SNR field keeping the row's SNR, the used list of
// the latest GSA. That layout cannot hold several constellations: each
// talker's group starts again at sentence 1 and would overwrite the other's
// rows, and GPS 5 and Galileo E05 share a number. So from the first GSV or
// GSA that speaks for more than GPS (another talker, or a GSA system id
// other than GPS's), or the first report of another protocol (u-blox UBX,
// gpsd's reports), until the next display reset, the rows come from g_sky
// instead: every constellation, each satellite once, used ones first, and a
// bar is green when that constellation's satellite of that number is used.
// Its rows are labelled as GNSS users write satellites (G03, E03, S131):
// GPS 5 and Galileo E05 share a number. Both paths keep the parsers' order
// of effects: fix field, engineering field and pump for a GSA; rows,
// synchronous repaint, "View SV" and pump for a GSV; all of these for a
// report of another protocol. Rows change only with their repaint, so a
// row's label, SNR and colour always come from the same report. Mended: a
// GSA refilled the rows (used ones first) without repainting them, and for
// up to a second a row's constellation belonged to another satellite than
// its number and SNR.
#include "pages/status/cn_page.h"
#include "platform/windows/pump.h"
#include "reception/receiver_state.h"

void CCnPage::FillRowsFromSky() {
  const std::vector<gnss::ChannelRow> rows = g_sky.Rows();
  for (int slot = 0; slot < kSlots; ++slot) {
    const gnss::ChannelRow row = std::size_t(slot) < rows.size() ? rows[std::size_t(slot)] : gnss::ChannelRow{};
    m_satSystem[slot] = row.system;
    m_satPrn[slot] = row.number;
    m_satElevation[slot] = row.elevation;
    m_satAzimuth[slot] = row.azimuth;
    m_satSnr[slot] = unsigned(row.snr);
  }
}

void CCnPage::ShowGnssGsa() {
  const std::vector<int> used = g_sky.UsedNumbers();
  ShowEngineeringText(used.data(), int(used.size()));
  PumpMessages(*this);
}

int CCnPage::IsMultiGnss() const { return g_sky.SpeaksBeyondGps() ? 1 : 0; }

CString CCnPage::SlotLabel(int slot) const {
  if (!g_sky.SpeaksBeyondGps() || m_satSystem[slot] == gnss::System::kNone) {
    return CString::Formatted(L"%02d", m_satPrn[slot]);
  }
  return CString::FromUtf8(gnss::Label(gnss::Identify(m_satSystem[slot], m_satPrn[slot])));
}

gnss::System CCnPage::SlotSystem(int slot) const {
  if (g_sky.SpeaksBeyondGps()) return m_satSystem[slot];
  return gnss::Identify(gnss::System::kGps, m_satPrn[slot]).system;
}

// Another protocol's receiver (u-blox UBX, a receiver through gpsd) is shown
// from the sky as one of several constellations is, in the same order of
// effects as a GSA and a GSV.
void CCnPage::ShowReport() {
  m_fixEdit.SetWindowText(g_fixText);
  FillRowsFromSky();
  SendMessage(WM_PAINT);
  m_viewSvEdit.SetWindowText(CString::Formatted(L"%2d", g_sky.InView()));
  const std::vector<int> used = g_sky.UsedNumbers();
  ShowEngineeringText(used.data(), int(used.size()));
  PumpMessages(*this);
}
