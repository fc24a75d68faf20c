// What the message loop needs of the windows, handed over by the window layer
// when it makes its first window: the loop itself knows windows only by
// their handles.
#pragma once
#include <functional>

#include "platform/base/win_types.h"

namespace platform {

class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual bool IsLive(HWND hwnd) const = 0;
  // A shown window marked for painting (that one window with a filter), or nullptr.
  virtual HWND NeedingPaint(HWND filter) const = 0;
  // Runs the window's handler for the message; a live window is painted after WM_PAINT.
  virtual LRESULT Dispatch(const MSG& msg) = 0;
  // Before Qt gets the thread: what handlers changed on shown windows.
  virtual void PresentShown() = 0;
  // Runs code that is not a handler (scheduled input) as such.
  virtual void RunOutsideHandlers(const std::function<void()>& code) = 0;
};

void SetWindowHost(WindowHost& host);
// The windows handed over, or a host of no windows.
WindowHost& CurrentWindowHost();

}  // namespace platform
