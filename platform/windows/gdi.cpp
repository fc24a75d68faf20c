// GDI drawing on a window's QImage surface. Shapes are rasterised by hand
// where GDI's exact pixels matter (fills, rectangle outlines, lines); ellipses
// and text go through QPainter without antialiasing.
#include "platform/windows/gdi.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/windows/wnd.h"

namespace {

constexpr COLORREF kInvalidColour = 0xFFFFFFFF;
constexpr COLORREF kOpaqueBackground = RGB(255, 255, 255);
constexpr int kNullPenStyle = 5;

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QRgb ToQRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Fills [left,right) x [top,bottom), clipped to the surface.
void FillClipped(QImage* surface, int left, int top, int right, int bottom, COLORREF colour) {
  if (!surface) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, surface->width());
  bottom = std::min(bottom, surface->height());
  if (left >= right || top >= bottom) return;
  const QRgb rgb = ToQRgb(colour);
  const auto format = surface->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) surface->setPixel(x, y, rgb);
    return;
  }
  // A whole row at a time: per-pixel access costs a detach check each.
  for (int y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<QRgb*>(surface->scanLine(y));
    std::fill(row + left, row + right, rgb);
  }
}

}  // namespace

BOOL CGdiObject::DeleteObject() {
  return std::exchange(m_created, false) ? TRUE : FALSE;
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) {
  m_colour = colour;
  m_hollow = false;
  m_created = true;
  return TRUE;
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
  m_colour = colour;
  m_width = width < 1 ? 1 : width;
  m_hollow = style == kNullPenStyle;
  m_created = true;
  return TRUE;
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* font) {
  if (!font) return FALSE;
  m_font = *font;
  m_created = true;
  return TRUE;
}

CDC::CDC(QImage* surface) : m_surface(surface), m_pen(&m_defaultPen), m_brush(&m_defaultBrush) {
  m_defaultPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  m_defaultBrush.CreateSolidBrush(RGB(255, 255, 255));
}

CDC::~CDC() = default;

CBrush* CDC::SelectObject(CBrush* brush) {
  if (!brush) return nullptr;
  return static_cast<CBrush*>(std::exchange(m_brush, brush));
}

CPen* CDC::SelectObject(CPen* pen) {
  if (!pen) return nullptr;
  return std::exchange(m_pen, pen);
}

CFont* CDC::SelectObject(CFont* font) { return std::exchange(m_font, font); }

CGdiObject* CDC::SelectObject(CGdiObject* object) {
  if (auto* pen = dynamic_cast<CPen*>(object)) return SelectObject(pen);
  if (auto* brush = dynamic_cast<CBrush*>(object)) return SelectObject(brush);
  if (auto* font = dynamic_cast<CFont*>(object)) return SelectObject(font);
  return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index) {
  if (index != NULL_BRUSH) return nullptr;
  static CBrush hollow = [] {
    CBrush brush;
    brush.m_hollow = true;
    brush.m_created = true;
    return brush;
  }();
  return SelectObject(&hollow);
}

void CDC::FillRect(const RECT* rect, CBrush* brush) {
  if (!rect || !brush || brush->IsHollow()) return;
  FillClipped(m_surface, rect->left, rect->top, rect->right, rect->bottom, brush->Colour());
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (!m_pen->IsHollow()) {
    const int w = m_pen->Width();
    const COLORREF c = m_pen->Colour();
    FillClipped(m_surface, left, top, right, top + w, c);
    FillClipped(m_surface, left, bottom - w, right, bottom, c);
    FillClipped(m_surface, left, top, left + w, bottom, c);
    FillClipped(m_surface, right - w, top, right, bottom, c);
    if (!m_brush->IsHollow())
      FillClipped(m_surface, left + w, top + w, right - w, bottom - w, m_brush->Colour());
  } else if (!m_brush->IsHollow()) {
    // Without an outline GDI fills one pixel less to the right and bottom.
    FillClipped(m_surface, left, top, right - 1, bottom - 1, m_brush->Colour());
  }
  return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
  if (!m_surface) return TRUE;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (right - left < 2 || bottom - top < 2) return TRUE;
  QPainter painter(m_surface);
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (m_pen->IsHollow()) {
    painter.setPen(Qt::NoPen);
  } else {
    QPen pen(ToQColor(m_pen->Colour()));
    pen.setWidth(m_pen->Width() == 1 ? 0 : m_pen->Width());  // 0: Qt's exact one-pixel line
    painter.setPen(pen);
  }
  painter.setBrush(m_brush->IsHollow() ? QBrush(Qt::NoBrush) : QBrush(ToQColor(m_brush->Colour())));
  painter.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
  return TRUE;
}

BOOL CDC::MoveTo(int x, int y) {
  m_x = x;
  m_y = y;
  return TRUE;
}

BOOL CDC::LineTo(int x, int y) {
  if (!m_pen->IsHollow()) {
    // Bresenham from the current position, the end point left out.
    const int dx = std::abs(x - m_x), sx = m_x < x ? 1 : -1;
    const int dy = -std::abs(y - m_y), sy = m_y < y ? 1 : -1;
    const int w = m_pen->Width();
    const int half = (w - 1) / 2;
    int px = m_x, py = m_y, error = dx + dy;
    while (px != x || py != y) {
      FillClipped(m_surface, px - half, py - half, px - half + w, py - half + w, m_pen->Colour());
      const int e2 = 2 * error;
      if (e2 >= dy) {
        error += dy;
        px += sx;
      }
      if (e2 <= dx) {
        error += dx;
        py += sy;
      }
    }
  }
  return MoveTo(x, y);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour) {
  if (!m_surface || !m_surface->rect().contains(x, y)) return kInvalidColour;
  m_surface->setPixel(x, y, ToQRgb(colour));
  return colour & 0x00FFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const {
  if (!m_surface || !m_surface->rect().contains(x, y)) return kInvalidColour;
  const QRgb rgb = m_surface->pixel(x, y);
  return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

COLORREF CDC::SetTextColor(COLORREF colour) { return std::exchange(m_textColour, colour); }

int CDC::SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text, const int* spacing) {
  if (!m_surface) return TRUE;
  if ((options & ETO_OPAQUE) && rect)
    FillClipped(m_surface, rect->left, rect->top, rect->right, rect->bottom, kOpaqueBackground);
  if (text.IsEmpty()) return TRUE;
  const QFont font = SelectedFont();
  const QFontMetrics metrics(font, m_surface);
  const QString qtext = QString::fromStdWString(text.str());
  QPainter painter(m_surface);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(font);
  if (m_bkMode == OPAQUE)
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(qtext), metrics.height()), ToQColor(kOpaqueBackground));
  painter.setPen(ToQColor(m_textColour));
  painter.drawText(QPoint(x, y + metrics.ascent()), qtext);
  return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& text) { return ExtTextOut(x, y, 0, nullptr, text, nullptr); }

CSize CDC::GetTextExtent(const CString& text) const {
  const QFontMetrics metrics(SelectedFont(), m_surface);
  return CSize(metrics.horizontalAdvance(QString::fromStdWString(text.str())), metrics.height());
}

QFont CDC::SelectedFont() const {
  QFont font;
  font.setStyleStrategy(QFont::NoAntialias);
  if (m_font && m_font->IsCreated()) {
    const LOGFONTW& chosen = m_font->Description();
    if (chosen.lfHeight != 0) font.setPixelSize(std::abs(chosen.lfHeight));
    font.setBold(chosen.lfWeight >= FW_BOLD);
  }
  return font;
}

CClientDC::CClientDC(CWnd* wnd) : CDC(wnd ? wnd->GetSurface() : nullptr), m_wnd(wnd) {}

CClientDC::~CClientDC() {
  if (m_wnd) m_wnd->PresentSurface();
}

CPaintDC::CPaintDC(CWnd* wnd) : CDC(wnd ? wnd->GetSurface() : nullptr), m_wnd(wnd) {
  if (m_wnd) m_wnd->ValidateRect(nullptr);
}

CPaintDC::~CPaintDC() {
  if (m_wnd) m_wnd->PresentSurface();
}
