#include "platform/events/glib_wait.h"

#include <glib.h>
#include <poll.h>

#include <QAbstractEventDispatcher>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

namespace platform {
namespace {

bool QtRunsGlib() {
  static const bool runs = [] {
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
  }();
  return runs;
}

}  // namespace

GlibWaitEnd WaitBesideGlib(Millis until, int fd, short events) {
  if (!QtRunsGlib()) return GlibWaitEnd::kUnavailable;
  GMainContext* context = g_main_context_default();
  if (!g_main_context_acquire(context)) return GlibWaitEnd::kUnavailable;

  // One iteration of glib's loop but for the dispatch, which Qt does with the
  // flags of its own processEvents.
  gint priority = 0;
  if (g_main_context_prepare(context, &priority)) {
    g_main_context_release(context);
    return GlibWaitEnd::kGlib;
  }
  static std::vector<GPollFD> polled(8);
  gint glibTimeout = -1;
  gint count;
  while ((count = g_main_context_query(context, priority, &glibTimeout, polled.data(), gint(polled.size()))) >
         gint(polled.size()) - 1) {
    polled.resize(std::size_t(count) + 1);  // room for the line too
  }
  const bool withFd = fd >= 0;
  if (withFd) polled[std::size_t(count)] = GPollFD{fd, gushort(events), 0};

  const Millis wait = std::clamp<Millis>(until - Clock::Now(), 0, std::numeric_limits<int>::max());
  const int timeout = glibTimeout < 0 ? int(wait) : std::min(glibTimeout, int(wait));
  static_assert(sizeof(GPollFD) == sizeof(pollfd), "glib polls pollfd records");
  const int polledCount = count + (withFd ? 1 : 0);
  int r;
  do {
    r = ::poll(reinterpret_cast<pollfd*>(polled.data()), nfds_t(polledCount), timeout);
  } while (r < 0 && errno == EINTR);
  const bool fdReady = withFd && r > 0 && polled[std::size_t(count)].revents != 0;
  const bool glibReady = g_main_context_check(context, priority, polled.data(), count);
  g_main_context_release(context);

  if (glibReady) return GlibWaitEnd::kGlib;
  if (fdReady) return GlibWaitEnd::kFd;
  return GlibWaitEnd::kTime;
}

}  // namespace platform
