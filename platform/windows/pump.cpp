#include "platform/windows/pump.h"

#include "platform/events/message_queue.h"

void PumpMessages(CDialog& page) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!page.IsDialogMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}
