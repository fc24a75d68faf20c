#include "pages/settings/refreshing_page.h"

#include "link/gps_port.h"
#include "pages/page_conventions.h"

BOOL CRefreshingPage::OnSetActive() {
  if (g_gpsPort.IsOpen()) QueryReceiver();
  ResetView();
  StartRefresh();
  return CPropertyPage::OnSetActive();
}

BOOL CRefreshingPage::OnKillActive() {
  const bool refreshing = m_refreshing;
  StopRefresh();
  if (CPropertyPage::OnKillActive()) return TRUE;
  // Mended: a refused entry keeps the page current, and a page that was
  // refreshing goes on refreshing there instead of freezing.
  if (refreshing) StartRefresh();
  return FALSE;
}

void CRefreshingPage::StartRefresh() {
  m_timerId = SetTimer(kRefreshTimerId, kRefreshPeriodMs);
  m_refreshing = true;
}

void CRefreshingPage::StopRefresh() {
  KillTimer(m_timerId);
  m_refreshing = false;
}
