// One thread, one message queue of our own. Qt input is turned into messages
// posted here; handlers run only when a pump dispatches them.
#pragma once
#include <functional>

#include "platform/system/clock.h"
#include "platform/windows/win_types.h"

struct WindowImpl;
using HWND = WindowImpl*;

struct MSG {
  HWND hwnd = nullptr;
  UINT message = WM_NULL;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Never blocks. When the queue is empty it first lets Qt deliver pending input,
// runs scheduled input that is due, posts due timers and, if still nothing is
// queued, a WM_PAINT for a window that needs painting.
BOOL PeekMessageW(MSG* msg, HWND filter, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);

namespace platform {
// Runs pumps and waits (real time: for Qt events or the next timer; virtual
// time: jumps to the next timer or scheduled input) until done() holds. Returns
// false if, on the virtual clock, nothing is left that could ever make it hold.
bool RunMessageLoopUntil(const std::function<bool()>& done);
// Drops every queued message, timer and scheduled input (tests).
void ResetMessageQueue();

// While one lives (the reception loop's reads once the stream runs), a read
// hands over the bytes it has as soon as the user acts, so that the pump
// handles the input now rather than after the receiver's next bytes.
class InputEndsReads {
 public:
  explicit InputEndsReads(bool on);
  ~InputEndsReads();
  InputEndsReads(const InputEndsReads&) = delete;
  InputEndsReads& operator=(const InputEndsReads&) = delete;
  static bool On();

 private:
  bool m_outer;
};
// When waiting user input ends a read: now if input waits in the queue,
// otherwise when the next scheduled user input falls due; -1 if never, and
// while no InputEndsReads is on.
Millis InputEndsReadAt();

enum class WaitEnd { kTime, kReady, kInput };
// Waits until the clock reads `until`, or until `fd` (if not -1) is ready for
// `events` (POLLIN or POLLOUT; real clock only), or until user input ends a
// read (kInput). On the real clock Qt meanwhile shows what the program
// changed, repaints and answers the window manager's ping; after a moment
// the pointer shows busy until the program pumps again. User input stays with
// Qt, unless it ends a read: then Qt hands it over first.
WaitEnd WaitAlive(Millis until, int fd = -1, short events = 0);
}  // namespace platform
