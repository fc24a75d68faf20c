// Windows: CWnd and the control classes, over Qt widgets. A window's handlers
// run only from the message pump (messages.h), never straight from Qt.
#pragma once
#include <memory>

#include "platform/base/cstring.h"
#include "platform/events/message_queue.h"

class CDC;
class CDataExchange;
class QImage;
class QWidget;

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }

  int GetDlgCtrlID() const;
  CWnd* GetDlgItem(int id) const;
  CWnd* GetParent() const;

  void SetWindowText(const wchar_t* text);
  void GetWindowText(CString& text) const;
  CString GetWindowText() const;
  void SetDlgItemText(int id, const wchar_t* text);
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  CWnd* SetFocus();

  // Synchronous: WM_PAINT runs OnPaint at once, visible or not; EM_SETREADONLY,
  // CB_GETCURSEL and CB_SETCURSEL act on the control.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  void GetClientRect(RECT* rect) const;
  // Marks the window for a WM_PAINT the pump sends when nothing else is queued.
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow();
  BOOL RedrawWindow(const RECT* rect = nullptr, void* region = nullptr, UINT flags = 0);
  // A drawing context on the window's pixel surface; give it back with ReleaseDC.
  CDC* GetDC();
  int ReleaseDC(CDC* dc);
  // The pixels of an owner-drawn window (bars, plot); nullptr for other windows.
  const QImage* GetSurface() const;
  QImage* GetSurface();
  // The window no longer needs painting (begin of a paint cycle).
  void ValidateRect(const RECT* rect = nullptr);
  // Lets Qt show the surface's new pixels (end of drawing).
  void PresentSurface();

  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* timerProc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  int MessageBox(const wchar_t* text, const wchar_t* caption = nullptr, UINT type = MB_OK);

  // Runs DoDataExchange: FALSE writes members into controls, TRUE reads and
  // validates them. Returns FALSE when a value was refused.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // The Qt widget behind this window (tests read it; nullptr before creation).
  QWidget* GetWidget() const;

  // Takes over an existing control window, as a control member does (the
  // member's handlers then receive the control's messages).
  BOOL SubclassWindow(HWND hwnd);
  HWND UnsubclassWindow();

 protected:
  // WM_COMMAND: LOWORD(wParam) control id, HIWORD(wParam) notification code.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnPaint();
  // The default handling of the message being processed.
  LRESULT Default();

 private:
  MSG m_current{};
};

class CButton : public CWnd {};
class CStatic : public CWnd {};
class CProgressCtrl : public CWnd {};

class CEdit : public CWnd {
 public:
  BOOL SetReadOnly(BOOL readOnly = TRUE);
};

// A report list: column headings over rows of texts, one per column, scrolled
// by the user when long. Like a control's text, what the program sets reaches
// Qt later from inside a handler; rows rewritten in place keep the place the
// user scrolled to.
class CListCtrl : public CWnd {
 public:
  // Inserts a column before `column` (past the end: after the last); its
  // width in pixels of the handheld's screen, -1 for the list's default.
  // Returns its index, -1 on failure.
  int InsertColumn(int column, const wchar_t* heading, int format = LVCFMT_LEFT, int width = -1);
  int GetItemCount() const;
  // Inserts a row before `item` (past the end: after the last) with `text`
  // in its first column; returns its index, -1 on failure.
  int InsertItem(int item, const wchar_t* text);
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  BOOL SetItemText(int item, int subItem, const wchar_t* text);
  CString GetItemText(int item, int subItem) const;
};

class CComboBox : public CWnd {
 public:
  int GetCurSel() const;
  int SetCurSel(int index);  // -1 or an index past the end: no selection, returns CB_ERR
  int GetCount() const;
  void GetLBText(int index, CString& text) const;
};

// Message-map support: a table of (control id, notification, handler).
template <class T>
struct CommandEntry {
  UINT id;
  UINT code;
  void (T::*handler)();
};

template <class T, std::size_t N>
BOOL DispatchCommand(T* self, const CommandEntry<T> (&table)[N], WPARAM wParam) {
  for (const auto& entry : table) {
    if (entry.id == LOWORD(wParam) && entry.code == HIWORD(wParam)) {
      (self->*entry.handler)();
      return TRUE;
    }
  }
  return FALSE;
}

int AfxMessageBox(const wchar_t* text, UINT type = MB_OK);

namespace platform {
// A tip that names what item `index` of a drop-down list stands for, shown
// when the pointer rests on the item; the item's text stays as it is.
void SetItemTip(CComboBox& list, int index, const CString& tip);
}  // namespace platform
