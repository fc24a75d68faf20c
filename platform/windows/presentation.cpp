// When what the program changes in its controls reaches Qt: at once outside
// handlers; from inside them, later and only the latest state (HandlerScope).
#include <QImage>
#include <QWidget>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/windows/window_impl.h"

namespace platform {
namespace {

int g_handlerDepth = 0;

// Windows with a text or surface Qt has not been given yet. Never destroyed
// (see window_impl.cpp).
std::vector<HWND>& Pending() {
  static auto* pending = new std::vector<HWND>;
  return *pending;
}

void Defer(HWND hwnd) {
  if (!hwnd->textPending && !hwnd->surfacePending) Pending().push_back(hwnd);
}

// Qt repaints a surface's widget only when its pixels differ from what it
// was last asked to show. What was shown is kept in a buffer of its own: a
// copy sharing the surface's pixels would make the next drawing copy them.
void ShowSurface(HWND hwnd) {
  if (!hwnd->surface || !hwnd->widget) return;
  const QImage& now = *hwnd->surface;
  QImage* shown = hwnd->presented.get();
  const bool alike = shown && shown->size() == now.size() && shown->format() == now.format();
  const auto bytes = std::size_t(now.sizeInBytes());
  if (alike && std::memcmp(shown->constBits(), now.constBits(), bytes) == 0) return;
  if (alike) std::memcpy(shown->bits(), now.constBits(), bytes);
  else hwnd->presented = std::make_unique<QImage>(now.copy());
  hwnd->widget->update();
}

void Present(bool hiddenToo) {
  if (Pending().empty()) return;
  std::vector<HWND> batch;
  batch.swap(Pending());
  for (HWND hwnd : batch) {
    if (!hiddenToo && !IsShownWithParents(hwnd)) {
      Pending().push_back(hwnd);
      continue;
    }
    if (std::exchange(hwnd->textPending, false)) ShowControlText(hwnd);
    if (std::exchange(hwnd->surfacePending, false)) ShowSurface(hwnd);
  }
}

}  // namespace

HandlerScope::HandlerScope() { ++g_handlerDepth; }

HandlerScope::~HandlerScope() {
  if (--g_handlerDepth == 0) PresentToQt();
}

// A transcript's sample each second runs outside handlers: presenting the
// hidden pages' texts there laid out every changed text of every page.
OutsideHandlers::OutsideHandlers() : m_depth(g_handlerDepth) {
  PresentShownToQt();
  g_handlerDepth = 0;
}

OutsideHandlers::~OutsideHandlers() { g_handlerDepth = m_depth; }

void PresentToQt() { Present(true); }

// Qt paints only the current tab, so what a handler changed on another page
// waits until that page is shown.
void PresentShownToQt() { Present(false); }

namespace {

// Shows the change at once outside handlers; inside them marks it for later.
void Changed(HWND hwnd, bool WindowImpl::*pending, void (*show)(HWND)) {
  if (g_handlerDepth == 0) {
    show(hwnd);
    return;
  }
  Defer(hwnd);
  hwnd->*pending = true;
}

}  // namespace

void ControlTextChanged(HWND hwnd) { Changed(hwnd, &WindowImpl::textPending, ShowControlText); }

void SurfaceChanged(HWND hwnd) { Changed(hwnd, &WindowImpl::surfacePending, ShowSurface); }

void ForgetPresentation(HWND hwnd) { std::erase(Pending(), hwnd); }

}  // namespace platform
