#include "platform/events/message_queue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <vector>

#include "platform/base/clock.h"
#include "platform/events/qt_delivery.h"
#include "platform/events/scheduled_input.h"
#include "platform/events/window_host.h"

namespace platform {
namespace {

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  Millis due;
  bool pending;  // its WM_TIMER waits in the queue
};

struct QueueState {
  std::deque<MSG> queue;
  std::vector<Timer> timers;  // in the order they were first set
};

// Never destroyed: exit() may run from a handler.
QueueState& State() {
  static auto* state = new QueueState;
  return *state;
}

// The system's shortest timer period; a zero period would spin.
constexpr UINT kMinimumElapseMs = 10;
// Longest real-time wait before the loop looks again.
constexpr Millis kLongestWaitMs = 1000;

bool Matches(const MSG& msg, HWND filter, UINT filterMin, UINT filterMax) {
  if (filter && msg.hwnd != filter) return false;
  return (filterMin == 0 && filterMax == 0) || (msg.message >= filterMin && msg.message <= filterMax);
}

void PostDueTimers() {
  auto& state = State();
  const Millis now = Clock::Now();
  std::vector<Timer*> due;
  for (auto& timer : state.timers) {
    if (!timer.pending && timer.due <= now) due.push_back(&timer);
  }
  std::stable_sort(due.begin(), due.end(), [](const Timer* a, const Timer* b) { return a->due < b->due; });
  for (Timer* timer : due) {
    state.queue.push_back({timer->hwnd, WM_TIMER, timer->id, 0});
    timer->pending = true;
    // Keep the beat; after a long gap start afresh rather than catch up.
    timer->due += timer->elapse;
    if (timer->due <= now) timer->due = now + timer->elapse;
  }
}

void ClearPending(HWND hwnd, UINT_PTR id) {
  for (auto& timer : State().timers) {
    if (timer.hwnd == hwnd && timer.id == id) timer.pending = false;
  }
}

// The next moment at which a timer falls due or scheduled input runs; -1 if never.
Millis NextWakeTime() {
  Millis next = NextScheduledInput();
  for (const auto& timer : State().timers) {
    if (!timer.pending && (next < 0 || timer.due < next)) next = timer.due;
  }
  return next;
}

void WaitForQtOrTimer() {
  const Millis next = NextWakeTime();
  const Millis wait = next < 0 ? kLongestWaitMs : std::clamp<Millis>(next - Clock::Now(), 0, kLongestWaitMs);
  if (!QCoreApplication::instance()) {
    Clock::WaitUntil(Clock::Now() + wait);
    return;
  }
  CurrentWindowHost().PresentShown();
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(int(wait));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

UINT_PTR SetWindowTimer(HWND hwnd, UINT_PTR id, UINT elapse) {
  if (!CurrentWindowHost().IsLive(hwnd)) return 0;
  elapse = std::max(elapse, kMinimumElapseMs);
  const Millis due = Clock::Now() + elapse;
  for (auto& timer : State().timers) {
    if (timer.hwnd == hwnd && timer.id == id) {
      timer.elapse = elapse;
      timer.due = due;
      return id;
    }
  }
  State().timers.push_back({hwnd, id, elapse, due, false});
  return id;
}

bool KillWindowTimer(HWND hwnd, UINT_PTR id) {
  auto& state = State();
  const auto killed = std::remove_if(state.timers.begin(), state.timers.end(),
                                     [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (killed == state.timers.end()) return false;
  state.timers.erase(killed, state.timers.end());
  // Mended: a killed timer ticks no more, not even once from the queue.
  std::erase_if(state.queue, [&](const MSG& m) { return m.hwnd == hwnd && m.message == WM_TIMER && m.wParam == id; });
  return true;
}

bool MessagesWaiting() { return !State().queue.empty(); }

void ForgetQueuedInput(HWND control) {
  // Controls post their notifications as WM_COMMAND naming themselves.
  std::erase_if(State().queue, [&](const MSG& m) { return m.message == WM_COMMAND && m.lParam == LPARAM(control); });
}

void ForgetWindowMessages(HWND hwnd) {
  auto& state = State();
  std::erase_if(state.queue, [&](const MSG& m) { return m.hwnd == hwnd; });
  std::erase_if(state.timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

bool RunMessageLoopUntil(const std::function<bool()>& done) {
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      if (done()) return true;
    }
    if (done()) return true;
    if (Clock::IsVirtual()) {
      const Millis next = NextWakeTime();
      if (next < 0) return false;
      Clock::WaitUntil(next);
    } else {
      WaitForQtOrTimer();
    }
  }
}

void ResetMessageQueue() {
  auto& state = State();
  state.queue.clear();
  state.timers.clear();
  ForgetQtDelivery();
  ClearScheduledInput();
}

}  // namespace platform

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !platform::CurrentWindowHost().IsLive(hwnd)) return FALSE;
  platform::State().queue.push_back({hwnd, message, wParam, lParam});
  return TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND filter, UINT filterMin, UINT filterMax, UINT removeFlags) {
  using namespace platform;
  auto& queue = State().queue;
  auto matches = [&](const MSG& m) { return Matches(m, filter, filterMin, filterMax); };
  auto found = std::find_if(queue.begin(), queue.end(), matches);
  BackAtPump();
  if (found == queue.end()) {
    DeliverHeldInputNowAndThen();
    const Millis due = NextScheduledInput();
    if (due >= 0 && due <= Clock::Now()) CurrentWindowHost().RunOutsideHandlers(RunDueInput);
    PostDueTimers();
    found = std::find_if(queue.begin(), queue.end(), matches);
  }
  if (found == queue.end()) {
    // Painting comes last, when nothing else waits; the window stays marked
    // until its paint handler has run.
    if (!Matches(MSG{filter, WM_PAINT}, filter, filterMin, filterMax)) return FALSE;
    HWND hwnd = CurrentWindowHost().NeedingPaint(filter);
    if (!hwnd) return FALSE;
    if (msg) *msg = MSG{hwnd, WM_PAINT, 0, 0};
    return TRUE;
  }
  const MSG taken = *found;
  if (removeFlags & PM_REMOVE) {
    queue.erase(found);
    if (taken.message == WM_TIMER) ClearPending(taken.hwnd, taken.wParam);
  }
  if (msg) *msg = taken;
  return TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* msg) { return msg ? platform::CurrentWindowHost().Dispatch(*msg) : 0; }
