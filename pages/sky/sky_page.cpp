#include "pages/sky/sky_page.h"

#include "pages/page_conventions.h"
#include "pages/sky/sky_texts.h"
#include "platform/windows/data_exchange.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"

using namespace sky_dialog;

namespace {

// The list's columns: heading, pixels at zoom 1 (the last takes the rest).
struct Column {
  const wchar_t* heading;
  int format;
  int width;
};
constexpr Column kColumns[] = {
    {L"Sat", LVCFMT_LEFT, 32}, {L"El", LVCFMT_RIGHT, 24}, {L"Az", LVCFMT_RIGHT, 30},
    {L"SNR", LVCFMT_LEFT, 94}, {L"Used", LVCFMT_LEFT, -1},
};

}  // namespace

CSkyPage::CSkyPage() : CPropertyPage(IDD_SKY) {}

void CSkyPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_PLOT, m_plot);
  DDX_Control(dx, IDC_SATELLITES, m_list);
  DDX_Control(dx, IDC_SYSTEMS, m_systems);
  DDX_Control(dx, IDC_IN_VIEW, m_inView);
  DDX_Control(dx, IDC_USED, m_used);
  DDX_Control(dx, IDC_LATITUDE_ERROR, m_latitudeError);
  DDX_Control(dx, IDC_LONGITUDE_ERROR, m_longitudeError);
  DDX_Control(dx, IDC_ALTITUDE_ERROR, m_altitudeError);
  DDX_Control(dx, IDC_HORIZONTAL_ERROR, m_horizontalError);
  DDX_Control(dx, IDC_VERTICAL_ERROR, m_verticalError);
}

BOOL CSkyPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  int index = 0;
  for (const Column& column : kColumns) m_list.InsertColumn(index++, column.heading, column.format, column.width);
  return TRUE;
}

// Shown at once rather than a second late, then once a second.
BOOL CSkyPage::OnSetActive() {
  m_timerId = SetTimer(kRefreshTimerId, kRefreshPeriodMs);
  Refresh();
  return CPropertyPage::OnSetActive();
}

BOOL CSkyPage::OnKillActive() {
  KillTimer(m_timerId);
  return CPropertyPage::OnKillActive();
}

void CSkyPage::OnTimer(UINT_PTR id) {
  Refresh();
  CPropertyPage::OnTimer(id);
}

void CSkyPage::Refresh() {
  const std::vector<gnss::SkySatellite> satellites = g_sky.Satellites();
  ShowList(satellites);
  ShowCounts(satellites);
  ShowEstimates();
  m_plot.Redraw();
}

// Rows are rewritten in place, so the list stays where the user scrolled it.
void CSkyPage::ShowList(const std::vector<gnss::SkySatellite>& satellites) {
  int row = 0;
  for (const gnss::SkySatellite& satellite : satellites) {
    const sky::SatelliteRow texts = sky::RowOf(satellite);
    if (row >= m_list.GetItemCount()) m_list.InsertItem(row, texts.label);
    const CString* cells[] = {&texts.label, &texts.elevation, &texts.azimuth, &texts.snr, &texts.used};
    for (int column = 0; column < int(std::size(cells)); ++column) m_list.SetItemText(row, column, *cells[column]);
    ++row;
  }
  while (m_list.GetItemCount() > row) m_list.DeleteItem(m_list.GetItemCount() - 1);
}

void CSkyPage::ShowCounts(const std::vector<gnss::SkySatellite>& satellites) {
  const sky::CountColumns lines = sky::CountLines(gnss::CountSky(satellites));
  m_systems.SetWindowText(lines.systems);
  m_inView.SetWindowText(lines.inView);
  m_used.SetWindowText(lines.used);
}

void CSkyPage::ShowEstimates() {
  m_latitudeError.SetWindowText(sky::EstimateText(L"Lat", g_errorEstimates.latitude));
  m_longitudeError.SetWindowText(sky::EstimateText(L"Lon", g_errorEstimates.longitude));
  m_altitudeError.SetWindowText(sky::EstimateText(L"Alt", g_errorEstimates.altitude));
  m_horizontalError.SetWindowText(sky::EstimateText(L"Horiz", g_errorEstimates.horizontal));
  m_verticalError.SetWindowText(sky::EstimateText(L"Vert", g_errorEstimates.vertical));
}
