// The Position View page: the plot with a ten-point trail of the current
// position, a reference point and zoom, and the timed position series that
// is also written to log files.
#pragma once
#include "pages/position/log_file.h"
#include "pages/position/plot_wnd.h"
#include "platform/windows/property_sheet.h"

// Index of the next trail point, 0 to 9; survives leaving the page.
extern int g_trailIndex;

class CPositionPage : public CPropertyPage {
 public:
  static constexpr UINT_PTR kSeriesTimerId = 1;
  static constexpr UINT_PTR kTrailTimerId = 10;

  CPositionPage();

  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

  void AddPoint(int index, int visible);
  void ClearPoints();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;

 private:
  void OnFixed();
  void OnPos();
  void OnZoomIn();
  void OnZoomOut();
  void OnSave();
  void OnEditLeft();

  void StartSeries();
  void SeriesTick();
  void TrailTick();

  double m_curLat = 0;
  double m_curLon = 0;
  WORD m_seriesCount = 10;
  UINT_PTR m_timerId = 0;
  UINT_PTR m_seriesTimerId = 0;
  CLogFile m_log;
  CButton m_saveButton;
  CPlotWnd m_plot;
  CEdit m_finalEdit;
  CEdit m_autoEdit;
  double m_refX = 0;
  double m_refY = 0;
  int m_sampleSeconds = 1;
};
