#include "platform/events/qt_delivery.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <chrono>

#include "platform/events/window_host.h"

namespace platform {
namespace {

// The reception loop pumps after every read. Input and painting from Qt more
// often than once a frame gains nothing and costs most of the loop's time.
// Real time on either clock: tests hand their input in synchronously.
constexpr auto kQtPollInterval = std::chrono::milliseconds(10);

struct DeliveryState {
  std::chrono::steady_clock::time_point lastQtPoll{};
  std::chrono::steady_clock::time_point lastPump{};
  bool busyCursor = false;
};

// Never destroyed: exit() may run from a handler.
DeliveryState& State() {
  static auto* state = new DeliveryState;
  return *state;
}

}  // namespace

void DeliverHeldInput() {
  if (!QCoreApplication::instance()) return;
  CurrentWindowHost().PresentShown();
  QtDeliveredInput();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DeliverHeldInputNowAndThen() {
  if (std::chrono::steady_clock::now() - State().lastQtPoll >= kQtPollInterval) DeliverHeldInput();
}

void QtDeliveredInput() { State().lastQtPoll = std::chrono::steady_clock::now(); }

void ForgetQtDelivery() { State().lastQtPoll = {}; }

void BackAtPump() {
  auto& state = State();
  state.lastPump = std::chrono::steady_clock::now();
  if (state.busyCursor) {
    state.busyCursor = false;
    QGuiApplication::restoreOverrideCursor();
  }
}

bool ShowBusyAfterAWhile() {
  auto& state = State();
  if (!state.busyCursor &&
      std::chrono::steady_clock::now() - state.lastPump >= std::chrono::milliseconds(kBusyAfterMs)) {
    state.busyCursor = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  return state.busyCursor;
}

bool OnQtThread() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread();
}

}  // namespace platform
