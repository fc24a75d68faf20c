// The Sky page: the polar plot of every satellite in view with the tracks of
// the last minutes, the counts per constellation, the receiver's error
// estimates and the list of every satellite. It refreshes once a second while
// it is the current tab, and not at all while it is not.
#pragma once
#include <vector>

#include "pages/sky/sky_plot.h"
#include "platform/windows/property_sheet.h"
#include "reception/sky_view.h"

class CSkyPage : public CPropertyPage {
 public:
  CSkyPage();

  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnTimer(UINT_PTR id) override;

 private:
  void Refresh();
  void ShowList(const std::vector<gnss::SkySatellite>& satellites);
  void ShowCounts(const std::vector<gnss::SkySatellite>& satellites);
  void ShowEstimates();

  UINT_PTR m_timerId = 0;
  CSkyPlot m_plot;
  CListCtrl m_list;
  CStatic m_systems, m_inView, m_used;
  CStatic m_latitudeError, m_longitudeError, m_altitudeError, m_horizontalError, m_verticalError;
};
