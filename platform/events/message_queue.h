// One thread, one message queue of our own. Qt input is turned into messages
// posted here; handlers run only when a pump dispatches them.
#pragma once
#include <functional>

#include "platform/base/win_types.h"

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
// Messages wait in the queue.
bool MessagesWaiting();

// Window timers: a WM_TIMER is posted when one falls due, at most one waiting at a time.
UINT_PTR SetWindowTimer(HWND hwnd, UINT_PTR id, UINT elapse);
bool KillWindowTimer(HWND hwnd, UINT_PTR id);
// Drops a window's queued messages and timers (it is destroyed).
void ForgetWindowMessages(HWND hwnd);
// Drops the user input from a control that waits in the queue.
void ForgetQueuedInput(HWND control);
}  // namespace platform
