// The one clock behind every pause, timer and serial time-out. The program
// runs on real time; tests and the headless modes run on a virtual clock where
// a pause returns at once with the clock moved on.
#pragma once
#include <cstdint>

#include "platform/base/win_types.h"

namespace platform {

using Millis = std::int64_t;

class Clock {
 public:
  // Switch the process to the virtual clock (starting at 0 ms) or back to real time.
  static void UseVirtual(bool useVirtual);
  static bool IsVirtual();
  // Tells the clock's starts apart: each UseVirtual begins a new timeline, and
  // what was made on another one (by a test before this one) is out of date.
  static std::uint64_t Timeline();
  // Milliseconds since the clock started.
  static Millis Now();
  // Wait until the clock reads `when` (real: sleep; virtual: jump forward).
  static void WaitUntil(Millis when);
  // Virtual clock only: move forward by delta (ignored on real time).
  static void Advance(Millis delta);
};

}  // namespace platform

DWORD GetTickCount();
