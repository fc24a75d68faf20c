#include "platform/events/window_host.h"

namespace platform {
namespace {

// Before the first window: nothing to dispatch to, paint or present.
class NoWindows final : public WindowHost {
 public:
  bool IsLive(HWND) const override { return false; }
  HWND NeedingPaint(HWND) const override { return nullptr; }
  LRESULT Dispatch(const MSG&) override { return 0; }
  void PresentShown() override {}
  void RunOutsideHandlers(const std::function<void()>& code) override { code(); }
};

// Never destroyed: exit() may run from a handler.
WindowHost*& Host() {
  static WindowHost* const none = new NoWindows;
  static WindowHost* host = none;
  return host;
}

}  // namespace

void SetWindowHost(WindowHost& host) { Host() = &host; }

WindowHost& CurrentWindowHost() { return *Host(); }

}  // namespace platform
