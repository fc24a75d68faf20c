#include "pages/position/plot_wnd.h"

#include "platform/windows/gdi.h"
#include "reception/receiver_state.h"

namespace {

constexpr COLORREF kTrailColours[CPlotWnd::kTrailPoints] = {
    RGB(204, 51, 51),  RGB(255, 102, 0), RGB(204, 204, 0), RGB(153, 204, 0),  RGB(51, 204, 153),
    RGB(51, 204, 204), RGB(0, 153, 204), RGB(51, 51, 255), RGB(153, 0, 204), RGB(204, 51, 153),
};
constexpr COLORREF kSeriesColour = RGB(255, 255, 51);
constexpr COLORREF kBackground = RGB(10, 10, 10);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

constexpr double kMargin = 10.0;
constexpr double kCrossHalf = 5.0;
constexpr double kLabelDistance = 80.0;
constexpr double kPointRadius = 7.0;
constexpr double kMaxScale = 10000000.0;
constexpr double kMinScale = 0.5;

// More decimals as the scale grows, so the edge labels differ at every zoom.
const wchar_t* LabelFormat(double scale) {
  if (scale >= 512) return L"%0.6f";
  if (scale >= 256) return L"%0.5f";
  if (scale >= 128) return L"%0.4f";
  if (scale >= 64) return L"%0.3f";
  if (scale >= 32) return L"%0.2f";
  if (scale >= 16) return L"%0.1f";
  return L"%0.0f";
}

}  // namespace

// Mended: the scale is taken from g_plotScale here too, so a zoom before the
// first paint starts from the current plot scale rather than from nothing.
CPlotWnd::CPlotWnd() : m_scale(g_plotScale) {
  for (int i = 0; i < kPointCount; ++i)
    m_points[i] = PlotPoint{0, 0, i < kTrailPoints ? kTrailColours[i] : kSeriesColour, 0};
}

CPlotWnd::~CPlotWnd() = default;

void CPlotWnd::SetReference(double lon, double lat) {
  m_refLon = lon;
  m_refLat = lat;
}

void CPlotWnd::SetPoint(int index, double lon, double lat, int visible) {
  if (index < 0 || index >= kPointCount) return;
  m_points[index].lon = lon;
  m_points[index].lat = lat;
  m_points[index].visible = visible;
}

void CPlotWnd::ZoomIn() {
  if (m_scale < kMaxScale) m_scale *= 2.0;
  g_plotScale = int(m_scale);
  Redraw();
}

void CPlotWnd::ZoomOut() {
  if (m_scale > kMinScale) m_scale *= 0.5;
  g_plotScale = int(m_scale);
  Redraw();
}

void CPlotWnd::Redraw() { Invalidate(TRUE); }

void CPlotWnd::OnPaint() {
  CPaintDC dc(this);
  dc.SetBkMode(TRANSPARENT);
  CRect client;
  GetClientRect(&client);

  if (m_firstPaint) {
    m_centerX = double((client.right - client.left) / 2);
    m_centerY = double((client.bottom - client.top) / 2);
    m_refLon = 0;
    m_refLat = 0;
    m_scale = double(g_plotScale);
    m_firstPaint = 0;
  }

  CBrush background(kBackground);
  CPen green(PS_SOLID, 1, kGreen);
  CBrush* oldBrush = dc.SelectObject(&background);
  dc.Rectangle(&client);
  CPen* oldPen = dc.SelectObject(&green);
  dc.SelectStockObject(HOLLOW_BRUSH);

  dc.SetTextColor(kRed);
  dc.ExtTextOut(0, 0, ETO_OPAQUE, nullptr,
                CString::Formatted(L"X:%0.0f Y:%0.0f S:%0.0f", m_refLon, m_refLat, m_scale), nullptr);

  const double cx = m_centerX;
  const double cy = m_centerY;
  dc.MoveTo(int(cx - kCrossHalf), int(cy));
  dc.LineTo(int(cx + kCrossHalf), int(cy));
  dc.MoveTo(int(cx), int(cy - kCrossHalf));
  dc.LineTo(int(cx), int(cy + kCrossHalf));

  const CString format = LabelFormat(m_scale);
  const double d = kLabelDistance / m_scale;
  const struct {
    const wchar_t* prefix;
    double value;
    double y;
  } labels[] = {
      {L"N:", m_refLat + d, 2 * cy - 80},
      {L"S:", m_refLat - d, 2 * cy - 60},
      {L"W:", m_refLon - d, 2 * cy - 40},
      {L"E:", m_refLon + d, 2 * cy - 20},
  };
  for (const auto& label : labels) {
    dc.SetTextColor(kRed);
    dc.ExtTextOut(0, int(label.y), ETO_OPAQUE, nullptr,
                  CString(label.prefix) + CString::Formatted(format, label.value), nullptr);
  }

  for (int i = 1; i <= 4; ++i) {
    const double r = i * m_scale * 20.0;
    if (r <= kLabelDistance) dc.Rectangle(int(cx - r), int(cy - r), int(cx + r), int(cy + r));
  }

  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  background.DeleteObject();
  green.DeleteObject();

  for (const PlotPoint& point : m_points)
    if (point.visible) DrawPoint(dc, point);
}

void CPlotWnd::DrawPoint(CDC& dc, const PlotPoint& point) {
  CBrush fill(point.colour);
  CPen outline(PS_SOLID, 1, kWhite);
  CBrush* oldBrush = dc.SelectObject(&fill);
  CPen* oldPen = dc.SelectObject(&outline);

  m_pointX = (point.lon - m_refLon) * m_scale + m_centerX;
  m_pointY = (m_refLat - point.lat) * m_scale + m_centerY;
  if (m_pointX >= kMargin && m_pointX <= 2 * m_centerX - kMargin && m_pointY >= kMargin &&
      m_pointY <= 2 * m_centerY - kMargin) {
    dc.Ellipse(int(m_pointX - kPointRadius), int(m_pointY - kPointRadius), int(m_pointX + kPointRadius),
               int(m_pointY + kPointRadius));
    dc.SetPixel(int(m_pointX), int(m_pointY), kWhite);
  }

  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  fill.DeleteObject();
  outline.DeleteObject();
}
