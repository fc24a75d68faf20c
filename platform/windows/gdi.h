// Drawing as GDI does it, into a window's pixel surface: rectangles and fills
// exclude the right and bottom edge; a fresh context has a black 1-pixel pen,
// a white brush, black text and an opaque background.
#pragma once
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CWnd;
class QFont;
class QImage;

class CGdiObject {
 public:
  virtual ~CGdiObject() = default;
  BOOL DeleteObject();
  bool IsCreated() const { return m_created; }
  COLORREF Colour() const { return m_colour; }
  bool IsHollow() const { return m_hollow; }
  int Width() const { return m_width; }

 protected:
  bool m_created = false;
  bool m_hollow = false;
  COLORREF m_colour = 0;
  int m_width = 1;
  friend class CDC;
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  BOOL CreateSolidBrush(COLORREF colour);
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
  BOOL CreatePen(int style, int width, COLORREF colour);
};

// A font as a drawing context selects it: its height in pixels (either
// sign: the em's height; 0: the default font's) and weight (FW_NORMAL, FW_BOLD).
struct LOGFONTW {
  LONG lfHeight = 0;
  LONG lfWeight = FW_NORMAL;
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONTW* font);
  const LOGFONTW& Description() const { return m_font; }

 private:
  LOGFONTW m_font{};
};

class CDC {
 public:
  // A context on a surface (nullptr: drawing does nothing).
  explicit CDC(QImage* surface = nullptr);
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  CBrush* SelectObject(CBrush* brush);
  CPen* SelectObject(CPen* pen);
  // The previous font; nullptr for the default font.
  CFont* SelectObject(CFont* font);
  CGdiObject* SelectObject(CGdiObject* object);
  CGdiObject* SelectStockObject(int index);  // NULL_BRUSH / HOLLOW_BRUSH

  void FillRect(const RECT* rect, CBrush* brush);
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(const RECT* rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
  BOOL Ellipse(int left, int top, int right, int bottom);
  BOOL MoveTo(int x, int y);
  BOOL LineTo(int x, int y);  // the end point is not drawn
  COLORREF SetPixel(int x, int y, COLORREF colour);
  COLORREF GetPixel(int x, int y) const;

  COLORREF SetTextColor(COLORREF colour);
  int SetBkMode(int mode);
  // Text with its top-left corner at (x, y) in the selected font.
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text, const int* spacing);
  BOOL TextOut(int x, int y, const CString& text);
  // The width and height the text takes in the selected font.
  CSize GetTextExtent(const CString& text) const;

  QImage* Surface() const { return m_surface; }

 protected:
  void Attach(QImage* surface) { m_surface = surface; }

 private:
  QFont SelectedFont() const;

  QImage* m_surface;
  CPen m_defaultPen;
  CBrush m_defaultBrush;
  CPen* m_pen;
  CGdiObject* m_brush;
  CFont* m_font = nullptr;
  COLORREF m_textColour = 0;
  int m_bkMode = OPAQUE;
  int m_x = 0, m_y = 0;
};

// Drawing context of a window's client area (GetDC/ReleaseDC in one object).
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 private:
  CWnd* m_wnd;
};

// Begins a paint cycle (the window stops needing paint) and shows the result at the end.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;

 private:
  CWnd* m_wnd;
};
