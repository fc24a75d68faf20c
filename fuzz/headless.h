// What every fuzz target sets up once: a headless Qt application on the
// virtual clock, message boxes answered without a window, and a sheet that
// shows one page so that its controls and drawing surfaces exist.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/base/cstring.h"
#include "platform/windows/message_box.h"
#include "platform/windows/property_sheet.h"

namespace fuzzing {

// Idempotent. Boxes are answered with `answer` (see platform::MessageBoxResponder).
void StartHeadless(platform::MessageBoxResponder answer = nullptr);

// Shows `page` as the only tab of a sheet that lives for the whole run.
void ShowPage(CPropertyPage& page);

// The one page of type P for the whole run, shown in its sheet; `prepare`
// runs once after the headless start and before the page is built.
template <class P>
P& ShownPage(platform::MessageBoxResponder answer = nullptr, void (*prepare)() = nullptr) {
  static P* page = [&] {
    StartHeadless(std::move(answer));
    if (prepare) prepare();
    auto* shown = new P;
    ShowPage(*shown);
    return shown;
  }();
  return *page;
}

// Fuzz bytes as text: each byte one character, as the reception loop maps them.
CString BytesAsText(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
