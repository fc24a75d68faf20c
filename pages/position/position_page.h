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
  enum : int {
    IDC_PLOT = 1026,
    IDC_POS = 1045,
    IDC_REF_Y = 1047,
    IDC_ZOOM_IN = 1079,
    IDC_ZOOM_OUT = 1080,
    IDC_FIXED = 1081,
    IDC_REF_X = 1082,
    IDC_AUTO = 1083,
    IDC_FINAL = 1084,
    IDC_TIMER = 1085,
    IDC_SAVE = 1086,
  };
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
