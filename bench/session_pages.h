// The pages a session runs with, in a headless sheet: GPS Status (whose Open
// button runs the reception loop), Position (publishing every second),
// Position View and Message.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "pages/position/date_page.h"
#include "pages/position/position_page.h"
#include "pages/settings/mes_page.h"
#include "pages/status/cn_page.h"
#include "platform/serial/serial_device.h"

namespace bench {

struct SessionPages {
  CCnPage status;
  CDatePage position;
  CPositionPage positionView;
  CMesPage message;
  CPropertySheet sheet;
};

// Starts Qt headless on the virtual clock (once) and builds the sheet.
std::unique_ptr<SessionPages> MakeSession();
// Shows Position once, then leaves Message showing (both refresh every second).
void ShowLivePages(SessionPages& pages);
// Chooses the Baud list's item for `baud` (4800 ... 57600), as the user does before Open.
void PickBaud(SessionPages& pages, std::uint32_t baud);
// Opens COM1 and runs the session until `done` holds at some pump, then closes.
void RunSessionUntil(SessionPages& pages, std::function<bool()> done);

}  // namespace bench
