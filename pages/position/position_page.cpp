#include "pages/position/position_page.h"

#include "platform/windows/data_exchange.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"

using namespace position_view_dialog;

int g_trailIndex = 0;

namespace {
constexpr UINT kTrailPeriodMs = 1000;
}  // namespace

CPositionPage::CPositionPage() : CPropertyPage(IDD_POSITION_VIEW) {}

void CPositionPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_SAVE, m_saveButton);
  DDX_Control(dx, IDC_PLOT, m_plot);
  DDX_Control(dx, IDC_FINAL, m_finalEdit);
  DDX_Control(dx, IDC_AUTO, m_autoEdit);
  DDX_Text(dx, IDC_REF_X, m_refX);
  DDV_MinMaxDouble(dx, m_refX, -180.0, 180.0);
  DDX_Text(dx, IDC_REF_Y, m_refY);
  DDV_MinMaxDouble(dx, m_refY, -90.0, 90.0);
  DDX_Text(dx, IDC_TIMER, m_sampleSeconds);
  DDV_MinMaxInt(dx, m_sampleSeconds, 1, 300);
}

BOOL CPositionPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  static const CommandEntry<CPositionPage> table[] = {
      {IDC_FIXED, BN_CLICKED, &CPositionPage::OnFixed},
      {IDC_POS, BN_CLICKED, &CPositionPage::OnPos},
      {IDC_ZOOM_IN, BN_CLICKED, &CPositionPage::OnZoomIn},
      {IDC_ZOOM_OUT, BN_CLICKED, &CPositionPage::OnZoomOut},
      {IDC_SAVE, BN_CLICKED, &CPositionPage::OnSave},
      {IDC_REF_X, EN_KILLFOCUS, &CPositionPage::OnEditLeft},
      {IDC_REF_Y, EN_KILLFOCUS, &CPositionPage::OnEditLeft},
  };
  return DispatchCommand(this, table, wParam) || CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CPositionPage::OnSetActive() {
  m_timerId = SetTimer(kTrailTimerId, kTrailPeriodMs);
  return CPropertyPage::OnSetActive();
}

// The series timer is left running: a series goes on while other pages show.
BOOL CPositionPage::OnKillActive() {
  KillTimer(m_timerId);
  if (CPropertyPage::OnKillActive()) return TRUE;
  // Mended: a refused reference or interval keeps the page current, and the
  // trail goes on there instead of freezing.
  m_timerId = SetTimer(kTrailTimerId, kTrailPeriodMs);
  return FALSE;
}

void CPositionPage::OnTimer(UINT_PTR id) {
  m_curLat = g_latitude;
  m_curLon = g_longitude;
  if (id == kSeriesTimerId) SeriesTick();
  else if (id == kTrailTimerId) TrailTick();
  CPropertyPage::OnTimer(id);
}

void CPositionPage::TrailTick() {
  m_autoEdit.SetWindowText(CString::Formatted(L"POS %d", g_trailIndex));
  const int index = g_trailIndex++;
  AddPoint(index, 1);
  if (g_trailIndex >= CPlotWnd::kTrailPoints) g_trailIndex = 0;
}

void CPositionPage::AddPoint(int index, int visible) {
  m_plot.SetPoint(index, m_curLon, m_curLat, visible);
  m_plot.Redraw();
}

void CPositionPage::ClearPoints() {
  for (int i = 0; i < CPlotWnd::kPointCount; ++i) m_plot.SetPoint(i, 0, 0, 0);
}

void CPositionPage::OnFixed() {
  m_refX = g_longitude;
  m_refY = g_latitude;
  UpdateData(FALSE);
}

void CPositionPage::OnPos() {
  UpdateData(TRUE);
  m_plot.SetReference(m_refX, m_refY);
  m_plot.Redraw();
}

void CPositionPage::OnZoomIn() { m_plot.ZoomIn(); }

void CPositionPage::OnZoomOut() { m_plot.ZoomOut(); }

void CPositionPage::OnEditLeft() { UpdateData(TRUE); }
