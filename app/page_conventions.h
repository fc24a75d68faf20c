// What every page shares: the message pump and the one-second refresh timer.
#pragma once
#include "platform/windows/property_sheet.h"

// The page refresh timer: identifier 1000, every 1000 ms.
constexpr UINT_PTR kRefreshTimerId = 1000;
constexpr UINT kRefreshPeriodMs = 1000;

// Removes and dispatches every pending window message without waiting.
void PumpMessages(CDialog& page);
