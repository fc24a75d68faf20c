// Qt's turns on the one thread: the input it holds is delivered (posted to the
// queue as messages) and the windows are painted only when the pump or a
// wait hands Qt the thread. A wait outside the pump shows the busy pointer
// after a while.
#pragma once
#include "platform/base/clock.h"

namespace platform {

// Lets Qt hand over the input it holds now.
void DeliverHeldInput();
// The same, unless Qt had its turn less than a frame ago (the pump runs after every read).
void DeliverHeldInputNowAndThen();
// A wait let Qt deliver input just now.
void QtDeliveredInput();
// Forgets when Qt last delivered (tests start afresh).
void ForgetQtDelivery();

// The program is back at a pump: not busy, whatever the last wait showed.
void BackAtPump();
// A wait outside the pump this long shows the busy pointer: shorter ones (a
// 100 ms pause) would only make it flicker.
constexpr Millis kBusyAfterMs = 200;
// Shows the busy pointer once kBusyAfterMs have passed since the last pump;
// true while it shows.
bool ShowBusyAfterAWhile();

// On the thread Qt's application runs on (false without one).
bool OnQtThread();

}  // namespace platform
