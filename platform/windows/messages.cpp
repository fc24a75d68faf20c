#include "platform/windows/messages.h"

#include <poll.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <limits>
#include <optional>
#include <thread>

#include "platform/system/clock.h"
#include "platform/windows/glib_wait.h"
#include "platform/windows/window_impl.h"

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
  std::chrono::steady_clock::time_point lastQtPoll{};
  std::chrono::steady_clock::time_point lastPump{};
  bool busyCursor = false;
  bool inputEndsReads = false;
};

// Never destroyed (see window_impl.cpp).
QueueState& State() {
  static auto* state = new QueueState;
  return *state;
}

// The system's shortest timer period; a zero period would spin.
constexpr UINT kMinimumElapseMs = 10;
// The reception loop pumps after every read. Input and painting from Qt more
// often than once a frame gains nothing and costs most of the loop's time.
// Real time on either clock: tests hand their input in synchronously.
constexpr auto kQtPollInterval = std::chrono::milliseconds(10);
// Longest real-time wait before the loop looks again.
constexpr Millis kLongestWaitMs = 1000;
// Waits up to this long on the real clock need not keep Qt going.
constexpr Millis kShortWaitMs = 25;
// A wait outside the pump this long shows the busy pointer: shorter ones
// (a 100 ms pause) would only make it flicker.
constexpr auto kBusyAfter = std::chrono::milliseconds(200);

bool Matches(const MSG& msg, HWND filter, UINT filterMin, UINT filterMax) {
  if (filter && msg.hwnd != filter) return false;
  return (filterMin == 0 && filterMax == 0) || (msg.message >= filterMin && msg.message <= filterMax);
}

// The program is back at a pump: not busy, whatever the last wait showed.
void ProgramPumps() {
  auto& state = State();
  state.lastPump = std::chrono::steady_clock::now();
  if (state.busyCursor) {
    state.busyCursor = false;
    QGuiApplication::restoreOverrideCursor();
  }
}

void ShowBusyAfterAWhile() {
  auto& state = State();
  if (!state.busyCursor && std::chrono::steady_clock::now() - state.lastPump >= kBusyAfter) {
    state.busyCursor = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
}

bool IsGuiThread() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread();
}

// Without a window to keep alive (gpssim, a helper thread): poll or sleep.
WaitEnd WaitPlain(Millis until, int fd, short events) {
  const Millis wait = std::max<Millis>(until - Clock::Now(), 0);
  if (fd < 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    return WaitEnd::kTime;
  }
  pollfd p{fd, events, 0};
  int r;
  do {
    r = ::poll(&p, 1, int(std::min<Millis>(wait, std::numeric_limits<int>::max())));
  } while (r < 0 && errno == EINTR);
  return r == 0 ? WaitEnd::kTime : WaitEnd::kReady;
}

void LetQtDeliverInput() {
  if (std::chrono::steady_clock::now() - State().lastQtPoll >= kQtPollInterval) DeliverHeldInput();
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

HWND WindowNeedingPaint(HWND filter) {
  for (HWND hwnd : LiveWindows()) {
    if (hwnd->invalid && IsShownWithParents(hwnd) && (!filter || filter == hwnd)) return hwnd;
  }
  return nullptr;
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
  PresentShownToQt();
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(int(wait));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

UINT_PTR SetWindowTimer(HWND hwnd, UINT_PTR id, UINT elapse) {
  if (!IsLiveWindow(hwnd)) return 0;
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

void DeliverHeldInput() {
  if (!QCoreApplication::instance()) return;
  PresentShownToQt();
  State().lastQtPoll = std::chrono::steady_clock::now();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

InputEndsReads::InputEndsReads(bool on) : m_outer(State().inputEndsReads) { State().inputEndsReads = on; }
InputEndsReads::~InputEndsReads() { State().inputEndsReads = m_outer; }
bool InputEndsReads::On() { return State().inputEndsReads; }

Millis InputEndsReadAt() {
  if (!State().inputEndsReads) return -1;
  if (!State().queue.empty()) return Clock::Now();
  return NextUserInput();
}

WaitEnd WaitAlive(Millis until, int fd, short events) {
  if (Clock::IsVirtual()) {
    const Millis input = InputEndsReadAt();
    if (input >= 0 && input < until) {
      Clock::WaitUntil(input);
      return WaitEnd::kInput;
    }
    Clock::WaitUntil(until);
    return WaitEnd::kTime;
  }
  // A short wait (the rest of a read's bytes, a gap in the stream) is over
  // before anyone could see the window stall: Qt's loop would cost more.
  const Millis input = InputEndsReadAt();
  if (input >= 0 && input <= Clock::Now()) return WaitEnd::kInput;
  const Millis end = input >= 0 ? std::min(until, input) : until;
  if (!IsGuiThread() || end - Clock::Now() <= kShortWaitMs) {
    const WaitEnd plain = WaitPlain(end, fd, events);
    return plain == WaitEnd::kTime && end < until ? WaitEnd::kInput : plain;
  }

  PresentShownToQt();
  const bool inputEnds = State().inputEndsReads;
  const QEventLoop::ProcessEventsFlags flags =
      inputEnds ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
  bool ready = false;
  // Only where glib's loop cannot be waited beside.
  std::optional<QSocketNotifier> notifier;
  std::optional<QTimer> wake;  // its time-out only ends processEvents
  for (;;) {
    if (ready) return WaitEnd::kReady;
    const Millis now = Clock::Now();
    const Millis input = InputEndsReadAt();
    if (input >= 0 && input <= now) return WaitEnd::kInput;
    if (now >= until) return WaitEnd::kTime;
    Millis next = until;
    if (input >= 0) next = std::min(next, input);
    if (!inputEnds) {
      ShowBusyAfterAWhile();
      // Wake when the pointer is due to turn busy.
      if (!State().busyCursor) next = std::min<Millis>(next, now + kBusyAfter.count());
    }
    next = std::min(next, now + kLongestWaitMs);

    bool waitInQt = false;
    switch (WaitBesideGlib(next, fd, events)) {
      case GlibWaitEnd::kFd:
        ready = true;
        break;
      case GlibWaitEnd::kTime:
        break;
      case GlibWaitEnd::kGlib:
        // A source that has nothing for these flags after all must not spin.
        waitInQt = !QAbstractEventDispatcher::instance()->processEvents(flags);
        break;
      case GlibWaitEnd::kUnavailable:
        waitInQt = true;
        break;
    }
    if (waitInQt) {
      if (fd >= 0 && !notifier) {
        notifier.emplace(qintptr(fd), events & POLLOUT ? QSocketNotifier::Write : QSocketNotifier::Read);
        QObject::connect(&*notifier, &QSocketNotifier::activated, [&] {
          ready = true;
          notifier->setEnabled(false);
        });
      }
      if (!wake) wake.emplace().setSingleShot(true);
      wake->start(int(std::max<Millis>(next - now, 0)));
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | flags);
    }
    if (inputEnds) State().lastQtPoll = std::chrono::steady_clock::now();
  }
}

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
  state.lastQtPoll = {};
  ClearScheduledInput();
}

}  // namespace platform

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !platform::IsLiveWindow(hwnd)) return FALSE;
  platform::State().queue.push_back({hwnd, message, wParam, lParam});
  return TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND filter, UINT filterMin, UINT filterMax, UINT removeFlags) {
  using namespace platform;
  auto& queue = State().queue;
  auto matches = [&](const MSG& m) { return Matches(m, filter, filterMin, filterMax); };
  auto found = std::find_if(queue.begin(), queue.end(), matches);
  ProgramPumps();
  if (found == queue.end()) {
    LetQtDeliverInput();
    const Millis due = NextScheduledInput();
    if (due >= 0 && due <= Clock::Now()) {
      const OutsideHandlers outside;
      RunDueInput();
    }
    PostDueTimers();
    found = std::find_if(queue.begin(), queue.end(), matches);
  }
  if (found == queue.end()) {
    // Painting comes last, when nothing else waits; the window stays marked
    // until its paint handler has run.
    if (!Matches(MSG{filter, WM_PAINT}, filter, filterMin, filterMax)) return FALSE;
    HWND hwnd = WindowNeedingPaint(filter);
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

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg || !platform::IsLiveWindow(msg->hwnd)) return 0;
  HWND hwnd = msg->hwnd;
  LRESULT result = 0;
  if (hwnd->owner) {
    const platform::HandlerScope handler;
    result = hwnd->owner->WindowProc(msg->message, msg->wParam, msg->lParam);
  }
  // A paint handler that forgot to validate must not be called forever.
  if (msg->message == WM_PAINT && platform::IsLiveWindow(hwnd)) hwnd->invalid = false;
  return result;
}
