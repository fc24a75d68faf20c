// What the pages showing live values share: the one-second refresh timer.
#pragma once
#include "platform/base/win_types.h"

// The page refresh timer: identifier 1000, every 1000 ms.
constexpr UINT_PTR kRefreshTimerId = 1000;
constexpr UINT kRefreshPeriodMs = 1000;
