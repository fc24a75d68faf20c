// What every fuzz target sets up once: a headless Qt application on the
// virtual clock, message boxes answered without a window, and a sheet that
// shows one page so that its controls and drawing surfaces exist.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/cstring.h"
#include "platform/message_box.h"
#include "platform/property_sheet.h"

namespace fuzzing {

// Idempotent. Boxes are answered with `answer` (see platform::MessageBoxResponder).
void StartHeadless(platform::MessageBoxResponder answer = nullptr);

// Shows `page` as the only tab of a sheet that lives for the whole run.
void ShowPage(CPropertyPage& page);

// Fuzz bytes as text: each byte one character, as the reception loop maps them.
CString BytesAsText(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
