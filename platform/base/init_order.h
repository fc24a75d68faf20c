// Order of the process-wide objects: the platform's own state first, then the
// application object, then the receiver store and the port. Destruction runs
// in reverse, also through exit().
#pragma once

#define GPSVIEW_INIT_ORDER(n) __attribute__((init_priority(n)))
constexpr int kInitOrderPlatform = 200;
