// The twelve channel slots: two-digit PRN and SNR texts and the signal bars,
// painted by hand into the bar controls' client areas.
#include "pages/status/cn_page.h"
#include "reception/receiver_state.h"

namespace {

// Right edge of the bar: 30 dB-Hz above 20 fill the width W, computed in
// single precision in this order and truncated toward zero.
LONG BarRightEdge(unsigned snr, LONG width) {
  if (snr <= 20) return 0;
  const float edge = ((static_cast<float>(snr) - 20.0f) * static_cast<float>(width)) * 0.033333335f;
  // Mended: drawing clips at the width anyway; clamping keeps the conversion defined.
  if (edge >= static_cast<float>(width)) return width;
  return static_cast<LONG>(edge);
}

}  // namespace

void CCnPage::RedrawChannels() {
  for (int slot = 0; slot < kSlots; ++slot) {
    m_prnEdits[slot]->SetWindowText(SlotLabel(slot));
    m_snrEdits[slot]->SetWindowText(CString::Formatted(L"%02d", static_cast<int>(m_satSnr[slot])));
    DrawSignalBar(m_barCtrls[slot], slot);
  }
}

COLORREF CCnPage::BarColour(int slot) const {
  if (g_sky.SpeaksBeyondGps()) {
    // Constellation and number: GPS 5 is not green because Galileo E05 is used.
    return g_sky.IsUsed(m_satSystem[slot], m_satPrn[slot]) ? kBarUsed : kBarNotUsed;
  }
  for (int i = 0; i < kSlots && m_usedPrn[i] != 0; ++i) {
    if (m_usedPrn[i] == m_satPrn[slot]) return kBarUsed;
  }
  return kBarNotUsed;
}

// A white field with the bar from its left edge: the bar is filled, then the
// field right of it, so that each pixel is filled once (the bars are redrawn
// on every GSV sentence).
void CCnPage::DrawSignalBar(CProgressCtrl* bar, int slot) {
  m_barDC = bar->GetDC();
  bar->GetClientRect(&m_barRect);
  const LONG width = m_barRect.right;
  const LONG edge = BarRightEdge(m_satSnr[slot], width);

  bar->RedrawWindow(nullptr, nullptr, 0);
  m_barRect.right = edge;
  m_barBrush.CreateSolidBrush(BarColour(slot));
  m_barDC->FillRect(&m_barRect, &m_barBrush);
  m_barBrush.DeleteObject();

  bar->RedrawWindow(nullptr, nullptr, 0);
  m_barRect.left = edge;
  m_barRect.right = width;
  m_barBrush.CreateSolidBrush(kBarBackground);
  m_barDC->FillRect(&m_barRect, &m_barBrush);
  bar->ReleaseDC(m_barDC);
  m_barDC = nullptr;
  m_barBrush.DeleteObject();
}

void CCnPage::ClearSignalBar(CProgressCtrl* bar) {
  CDC* dc = bar->GetDC();
  CRect rect;
  bar->GetClientRect(&rect);
  dc->Rectangle(&rect);
  bar->ReleaseDC(dc);
}
