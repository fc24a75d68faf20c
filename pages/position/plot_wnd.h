// The small map of the Position View page: a dark field centred on a
// reference point, with a header, a cross-hair, edge labels, scale squares and
// up to 110 coloured position points (10 trail points, 100 series points).
// Coordinates are packed position numbers; the scale is pixels per unit.
#pragma once
#include "platform/windows/wnd.h"

class CDC;

class CPlotWnd : public CWnd {
 public:
  static constexpr int kPointCount = 110;
  static constexpr int kTrailPoints = 10;

  struct PlotPoint {
    double lon;
    double lat;
    COLORREF colour;
    int visible;
  };

  CPlotWnd();
  ~CPlotWnd() override;

  void SetReference(double lon, double lat);
  // Indexes outside 0..109 are ignored.
  void SetPoint(int index, double lon, double lat, int visible);
  void ZoomIn();
  void ZoomOut();
  void Redraw();

 protected:
  void OnPaint() override;

 private:
  void DrawPoint(CDC& dc, const PlotPoint& point);

  double m_pointX = 0;
  double m_pointY = 0;
  double m_centerX = 0;
  double m_centerY = 0;
  double m_refLon = 0;
  double m_refLat = 0;
  double m_scale;
  PlotPoint m_points[kPointCount];
  int m_firstPaint = 1;
};
