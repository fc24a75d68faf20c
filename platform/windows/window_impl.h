// Inside the window layer: what an HWND is, and the calls the window, message
// and dialog files share. Not for the program's own code.
#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/base/clock.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/wnd.h"

class QImage;

enum class WindowRole { Sheet, Dialog, Control };

// A report list's columns and rows as the program set them.
struct ListColumn {
  CString heading;
  int format = LVCFMT_LEFT;
  int width = -1;
};
struct ListContents {
  std::vector<ListColumn> columns;
  std::vector<std::vector<CString>> rows;  // a text per column, at least one
};

struct WindowImpl {
  WindowRole role = WindowRole::Control;
  ControlKind kind = ControlKind::Label;  // controls only
  int id = -1;
  DWORD style = CS_NONE;
  HWND parent = nullptr;
  std::vector<HWND> children;  // in template order
  QPointer<QWidget> widget;
  // Gets the window's messages: the creating dialog, the control's own
  // object, or the member that subclassed the control.
  CWnd* owner = nullptr;
  // The dialog or sheet object that made the window (nullptr for controls).
  CWnd* creator = nullptr;
  // A control's own object, what GetDlgItem gives until a member takes over.
  std::unique_ptr<CWnd> defaultOwner;
  CString text;  // caption as given (labels, buttons, group boxes)
  bool shown = true;
  bool enabled = true;
  // When the window was last disabled and then enabled again (-1: never).
  platform::Millis disabledAt = -1, enabledAgainAt = -1;
  bool invalid = false;
  int width = 0, height = 0;  // logical pixels (zoom 1)
  std::unique_ptr<QImage> surface;  // owner-drawn kinds: the client area's pixels
  std::unique_ptr<ListContents> list;  // report lists
  // Changed by a handler, not yet shown by Qt (see HandlerScope).
  bool textPending = false, surfacePending = false;
  std::unique_ptr<QImage> presented;  // the surface as Qt was last asked to show it
};

namespace platform {

// Window lifetime. NewWindow registers a window; DestroyWindowTree removes a
// window with its children, their timers and queued messages, deletes the Qt
// widget and tells every owner its window is gone.
HWND NewWindow(WindowRole role, HWND parent);
void DestroyWindowTree(HWND hwnd);
bool IsLiveWindow(HWND hwnd);
// Live windows in creation order.
const std::vector<HWND>& LiveWindows();
// The window's own shown flag and that of every parent.
bool IsShownWithParents(HWND hwnd);
HWND FindChild(HWND parent, int id);
// Marks the window and its owner-drawn children for painting.
void InvalidateWithSurfaces(HWND hwnd);

// Inside a handler, a control's new text and a drawn surface reach Qt later:
// at the next delivery to Qt, when the outermost handler returns, or before
// code outside handlers runs (scheduled input, a message box's responder).
// Only the latest state goes, and only where it differs from what Qt shows:
// the pages rewrite their fields every second and redraw every bar at every
// GSV sentence, mostly with what is shown already.
class HandlerScope {
 public:
  HandlerScope();
  ~HandlerScope();
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
};
// Code outside any handler while it lives: what handlers left pending on
// shown windows reaches Qt first (a hidden page's waits until it is shown, as
// at a delivery), and what this code changes reaches Qt at once.
class OutsideHandlers {
 public:
  OutsideHandlers();
  ~OutsideHandlers();
  OutsideHandlers(const OutsideHandlers&) = delete;
  OutsideHandlers& operator=(const OutsideHandlers&) = delete;

 private:
  int m_depth;
};
// Hands Qt every pending text and surface; or only those of windows shown,
// at a delivery to Qt (it paints nothing else).
void PresentToQt();
void PresentShownToQt();
// The program changed the control's text (already in hwnd->text) or drew on its surface.
void ControlTextChanged(HWND hwnd);
void SurfaceChanged(HWND hwnd);
void ForgetPresentation(HWND hwnd);

// Controls of a template, with Qt input wired to WM_COMMAND messages posted
// to the dialog.
HWND CreateControl(HWND dialog, const ControlTemplate& control);
// A report list's widget (list_view.cpp), and its rows given to it where
// they differ from what it shows.
QWidget* MakeListView(QWidget* parent, HWND hwnd);
void ShowListContents(HWND hwnd);
// Sets a control's text as the program does (no notification); Qt shows it
// as ControlTextChanged says.
void ApplyControlText(HWND hwnd, const CString& text);
// Gives the control's widget hwnd->text, unless it shows that already.
void ShowControlText(HWND hwnd);
// Enables or disables a window; input made while it is disabled never reaches it.
void SetWindowEnabled(HWND hwnd, bool enable);

}  // namespace platform
