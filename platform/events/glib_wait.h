// A wait beside Qt's glib loop: one poll() on glib's own descriptors and the
// line's, with no Qt timer or socket notifier made and dropped for it. Qt
// dispatches only when glib has something for it.
#pragma once
#include "platform/base/clock.h"

namespace platform {

enum class GlibWaitEnd {
  kUnavailable,  // Qt does not run glib's loop here, or another thread owns it
  kTime,         // `until` came
  kFd,           // `fd` is ready
  kGlib,         // glib has events for Qt: the caller lets Qt dispatch them
};
// Waits at most until `until` (real clock) for `fd` (if not -1) to be ready for
// `events`, or for anything glib's loop would dispatch. Only on Qt's thread.
GlibWaitEnd WaitBesideGlib(Millis until, int fd, short events);

}  // namespace platform
