// The message pump of a page: what runs every handler nested in a long
// operation (the reception loop, a display reset, a page's refresh).
#pragma once
#include "platform/windows/property_sheet.h"

// Removes and dispatches every pending window message without waiting,
// offering each to `page` as a dialog message first.
void PumpMessages(CDialog& page);
