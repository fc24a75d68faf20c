#include "platform/windows/window_impl.h"

#include <QImage>
#include <algorithm>
#include <unordered_set>

#include "platform/events/message_queue.h"
#include "platform/events/window_host.h"

namespace platform {
namespace {

// Never destroyed: exit() may run while windows still exist, and nothing here
// may touch Qt after it is gone.
std::vector<HWND>& Windows() {
  static auto* windows = new std::vector<HWND>;
  return *windows;
}
std::unordered_set<HWND>& LiveSet() {
  static auto* live = new std::unordered_set<HWND>;
  return *live;
}

void Unlink(HWND hwnd, std::vector<HWND>& released) {
  for (HWND child : hwnd->children) Unlink(child, released);
  ForgetWindowMessages(hwnd);
  ForgetPresentation(hwnd);
  auto& windows = Windows();
  windows.erase(std::remove(windows.begin(), windows.end(), hwnd), windows.end());
  LiveSet().erase(hwnd);
  for (CWnd* wnd : {hwnd->owner, hwnd->creator, hwnd->defaultOwner.get()}) {
    if (wnd && wnd->m_hWnd == hwnd) wnd->m_hWnd = nullptr;
  }
  released.push_back(hwnd);
}

// The windows as the message loop sees them.
class LoopWindows final : public WindowHost {
 public:
  bool IsLive(HWND hwnd) const override { return IsLiveWindow(hwnd); }

  HWND NeedingPaint(HWND filter) const override {
    for (HWND hwnd : Windows()) {
      if (hwnd->invalid && IsShownWithParents(hwnd) && (!filter || filter == hwnd)) return hwnd;
    }
    return nullptr;
  }

  LRESULT Dispatch(const MSG& msg) override {
    HWND hwnd = msg.hwnd;
    if (!IsLiveWindow(hwnd)) return 0;
    LRESULT result = 0;
    if (hwnd->owner) {
      const HandlerScope handler;
      result = hwnd->owner->WindowProc(msg.message, msg.wParam, msg.lParam);
    }
    // A paint handler that forgot to validate must not be called forever.
    if (msg.message == WM_PAINT && IsLiveWindow(hwnd)) hwnd->invalid = false;
    return result;
  }

  void PresentShown() override { PresentShownToQt(); }

  void RunOutsideHandlers(const std::function<void()>& code) override {
    const OutsideHandlers outside;
    code();
  }
};

}  // namespace

HWND NewWindow(WindowRole role, HWND parent) {
  [[maybe_unused]] static const bool handedToLoop = [] {
    SetWindowHost(*new LoopWindows);  // never destroyed, as the windows' records
    return true;
  }();
  HWND hwnd = new WindowImpl;
  hwnd->role = role;
  hwnd->parent = parent;
  if (parent) parent->children.push_back(hwnd);
  Windows().push_back(hwnd);
  LiveSet().insert(hwnd);
  return hwnd;
}

void DestroyWindowTree(HWND hwnd) {
  if (!IsLiveWindow(hwnd)) return;
  if (hwnd->parent) {
    auto& siblings = hwnd->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
  }
  std::vector<HWND> released;
  Unlink(hwnd, released);
  // Qt deletes the child widgets with their parent. The records go last, so
  // a signal fired while the widgets die finds its window no longer live.
  delete hwnd->widget.data();
  for (HWND gone : released) delete gone;
}

bool IsLiveWindow(HWND hwnd) {
  return hwnd && LiveSet().count(hwnd) != 0;
}

const std::vector<HWND>& LiveWindows() { return Windows(); }

bool IsShownWithParents(HWND hwnd) {
  for (; hwnd; hwnd = hwnd->parent) {
    if (!hwnd->shown) return false;
  }
  return true;
}

HWND FindChild(HWND parent, int id) {
  if (!parent || id == -1) return nullptr;
  for (HWND child : parent->children) {
    if (child->id == id) return child;
  }
  return nullptr;
}

void InvalidateWithSurfaces(HWND hwnd) {
  if (!hwnd) return;
  hwnd->invalid = true;
  for (HWND child : hwnd->children) {
    if (child->surface) child->invalid = true;
  }
}

}  // namespace platform
