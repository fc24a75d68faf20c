// A sending handler blocks for seconds; its button stays disabled meanwhile so
// a second click cannot start another send, and comes back on every way out.
#pragma once
#include "platform/windows/wnd.h"

class DisabledWhileSending {
 public:
  explicit DisabledWhileSending(CWnd& button) : m_button(button) { m_button.EnableWindow(FALSE); }
  ~DisabledWhileSending() { m_button.EnableWindow(TRUE); }
  DisabledWhileSending(const DisabledWhileSending&) = delete;
  DisabledWhileSending& operator=(const DisabledWhileSending&) = delete;

 private:
  CWnd& m_button;
};
