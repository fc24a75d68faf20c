#include "platform/events/waits.h"

#include <poll.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <optional>
#include <thread>

#include "platform/events/glib_wait.h"
#include "platform/events/message_queue.h"
#include "platform/events/qt_delivery.h"
#include "platform/events/scheduled_input.h"
#include "platform/events/window_host.h"

namespace platform {
namespace {

bool g_inputEndsReads = false;

// Longest real-time wait before the loop looks again.
constexpr Millis kLongestWaitMs = 1000;
// Waits up to this long on the real clock need not keep Qt going.
constexpr Millis kShortWaitMs = 25;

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

}  // namespace

InputEndsReads::InputEndsReads(bool on) : m_outer(g_inputEndsReads) { g_inputEndsReads = on; }
InputEndsReads::~InputEndsReads() { g_inputEndsReads = m_outer; }
bool InputEndsReads::On() { return g_inputEndsReads; }

Millis InputEndsReadAt() {
  if (!g_inputEndsReads) return -1;
  if (MessagesWaiting()) return Clock::Now();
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
  if (!OnQtThread() || end - Clock::Now() <= kShortWaitMs) {
    const WaitEnd plain = WaitPlain(end, fd, events);
    return plain == WaitEnd::kTime && end < until ? WaitEnd::kInput : plain;
  }

  CurrentWindowHost().PresentShown();
  const bool inputEnds = g_inputEndsReads;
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
    // Wake when the pointer is due to turn busy.
    if (!inputEnds && !ShowBusyAfterAWhile()) next = std::min(next, now + kBusyAfterMs);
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
    if (inputEnds) QtDeliveredInput();
  }
}

}  // namespace platform

void Sleep(DWORD milliseconds) {
  const platform::Millis until = platform::Clock::Now() + milliseconds;
  if (platform::Clock::IsVirtual()) {
    platform::Clock::WaitUntil(until);
  } else {
    platform::WaitAlive(until);
  }
}
