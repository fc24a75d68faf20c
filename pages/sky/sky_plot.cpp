#include "pages/sky/sky_plot.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/windows/gdi.h"
#include "reception/receiver_state.h"

namespace {

constexpr COLORREF kBackground = RGB(10, 10, 10);
constexpr COLORREF kHorizon = RGB(160, 160, 160);
constexpr COLORREF kRing = RGB(80, 80, 80);
constexpr COLORREF kCompass = RGB(255, 255, 255);
// Labels are small so that a crowded sky stays readable.
constexpr LONG kLabelPixels = 8;
constexpr int kLabelGap = 1;

struct Pixel {
  int x = 0, y = 0;
};

struct Geometry {
  double cx = 0, cy = 0, radius = 0;

  // Where a place is drawn: the centre at the zenith, the circle at the horizon.
  Pixel At(const gnss::SkyPlace& place) const {
    const double r = radius * (90 - place.elevation) / 90.0;
    const double angle = place.azimuth * std::numbers::pi / 180.0;
    return {int(std::lround(cx + r * std::sin(angle))), int(std::lround(cy - r * std::cos(angle)))};
  }
};

// A dimmer shade for where a satellite was.
COLORREF Faded(COLORREF colour) { return RGB(GetRValue(colour) / 2, GetGValue(colour) / 2, GetBValue(colour) / 2); }

// The mark's radius: 2 pixels for a satellite not tracked, up to 6 for 50 dB-Hz and more.
int MarkRadius(int snr) { return 2 + std::clamp(snr, 0, 50) * 4 / 50; }

void Circle(CDC& dc, const Geometry& g, double r) {
  dc.Ellipse(int(std::lround(g.cx - r)), int(std::lround(g.cy - r)), int(std::lround(g.cx + r)) + 1,
             int(std::lround(g.cy + r)) + 1);
}

void DrawRings(CDC& dc, const Geometry& g) {
  CPen ring(PS_SOLID, 1, kRing), horizon(PS_SOLID, 1, kHorizon);
  CPen* oldPen = dc.SelectObject(&ring);
  CGdiObject* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
  Circle(dc, g, g.radius / 3);  // 60 degrees
  Circle(dc, g, g.radius * 2 / 3);  // 30 degrees
  const int cx = int(std::lround(g.cx)), cy = int(std::lround(g.cy)), r = int(std::lround(g.radius));
  dc.MoveTo(cx - r, cy);
  dc.LineTo(cx + r + 1, cy);
  dc.MoveTo(cx, cy - r);
  dc.LineTo(cx, cy + r + 1);
  dc.SelectObject(&horizon);
  Circle(dc, g, g.radius);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

void DrawTracks(CDC& dc, const Geometry& g) {
  for (const gnss::SkyTracks::Track& track : g_skyTracks.Tracks()) {
    CPen pen(PS_SOLID, 1, Faded(CSkyPlot::Colour(track.id.system)));
    CPen* oldPen = dc.SelectObject(&pen);
    for (const gnss::SkyTracks::Point& point : track.points) {
      const Pixel at = g.At(point.Place());
      if (point.startsPiece) {
        dc.MoveTo(at.x, at.y);
      } else {
        dc.LineTo(at.x, at.y);
      }
    }
    dc.SelectObject(oldPen);
  }
}

struct Mark {
  Pixel at;
  int radius;
  gnss::SatelliteId id;
};

void DrawMark(CDC& dc, const Mark& mark, bool used) {
  const COLORREF colour = CSkyPlot::Colour(mark.id.system);
  CPen pen(PS_SOLID, 1, colour);
  CBrush fill(colour);
  CPen* oldPen = dc.SelectObject(&pen);
  CGdiObject* oldBrush = used ? dc.SelectObject(&fill) : dc.SelectStockObject(HOLLOW_BRUSH);
  dc.Ellipse(mark.at.x - mark.radius, mark.at.y - mark.radius, mark.at.x + mark.radius + 1, mark.at.y + mark.radius + 1);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

// Right of the mark, or left of it where the plot ends.
void DrawLabel(CDC& dc, const Mark& mark, int width) {
  const CString label = CString::FromUtf8(gnss::Label(mark.id));
  const CSize extent = dc.GetTextExtent(label);
  int x = mark.at.x + mark.radius + kLabelGap;
  if (x + extent.cx > width) x = mark.at.x - mark.radius - kLabelGap - extent.cx;
  dc.SetTextColor(CSkyPlot::Colour(mark.id.system));
  dc.TextOut(x, mark.at.y - extent.cy / 2, label);
}

// Just outside the horizon circle, drawn last so that no mark or label hides them.
void DrawCompass(CDC& dc, const Geometry& g) {
  const int cx = int(std::lround(g.cx)), cy = int(std::lround(g.cy)), r = int(std::lround(g.radius));
  dc.SetTextColor(kCompass);
  const CSize n = dc.GetTextExtent(L"N"), s = dc.GetTextExtent(L"S"), e = dc.GetTextExtent(L"E"),
              w = dc.GetTextExtent(L"W");
  dc.TextOut(cx - n.cx / 2, cy - r - n.cy, L"N");
  dc.TextOut(cx - s.cx / 2, cy + r + 1, L"S");
  dc.TextOut(cx + r + 2, cy - e.cy / 2, L"E");
  dc.TextOut(cx - r - 1 - w.cx, cy - w.cy / 2, L"W");
}

}  // namespace

COLORREF CSkyPlot::Colour(gnss::System system) {
  switch (system) {
    case gnss::System::kGps: return RGB(64, 160, 255);
    case gnss::System::kSbas: return RGB(200, 200, 200);
    case gnss::System::kGlonass: return RGB(255, 80, 80);
    case gnss::System::kGalileo: return RGB(64, 224, 64);
    case gnss::System::kBeiDou: return RGB(255, 192, 0);
    case gnss::System::kQzss: return RGB(224, 96, 255);
    case gnss::System::kNavIc: return RGB(0, 224, 224);
    case gnss::System::kNone: break;
  }
  return kCompass;
}

void CSkyPlot::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CBrush background(kBackground);
  dc.FillRect(&client, &background);

  const int size = std::min(client.Width(), client.Height());
  const Geometry g{client.Width() / 2.0, client.Height() / 2.0, double(std::max(0, size / 2 - kMargin))};
  DrawRings(dc, g);
  DrawTracks(dc, g);

  // Marks first, labels over them: no mark hides a label.
  std::vector<Mark> marks;
  for (const gnss::SkySatellite& satellite : g_sky.Satellites()) {
    const std::optional<gnss::SkyPlace> place = gnss::PlaceOf(satellite);
    if (!place) continue;
    const Mark mark{g.At(*place), MarkRadius(satellite.Strongest()), satellite.id};
    DrawMark(dc, mark, satellite.used);
    marks.push_back(mark);
  }
  LOGFONTW small{};
  small.lfHeight = -kLabelPixels;
  CFont labelFont;
  labelFont.CreateFontIndirect(&small);
  CFont* oldFont = dc.SelectObject(&labelFont);
  dc.SetBkMode(TRANSPARENT);
  for (const Mark& mark : marks) DrawLabel(dc, mark, client.Width());
  DrawCompass(dc, g);
  dc.SelectObject(oldFont);
}
