// Message boxes are modal and keep our pump running underneath (timers go on
// ticking). Headless runs answer them through a responder instead of a window.
#pragma once
#include <functional>

#include "platform/base/clock.h"
#include "platform/base/cstring.h"

namespace platform {

struct MessageBoxCall {
  CString text;
  CString caption;
  UINT type;
  Millis at;
};

// Decides the answer (IDOK, IDYES, IDNO) of every box; while one is set no
// window is shown. Pass nullptr to show real boxes again.
using MessageBoxResponder = std::function<int(const MessageBoxCall&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

// The caption a box without its own gets.
extern const wchar_t* const kDefaultMessageBoxCaption;

int ShowMessageBox(const wchar_t* text, const wchar_t* caption, UINT type);

}  // namespace platform
