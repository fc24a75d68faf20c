// How many satellites are in view and used, per constellation and in all:
// what the Sky page and the transcript count from the sky's satellites.
#pragma once
#include <vector>

#include "reception/sky_view.h"

namespace gnss {

struct SystemCount {
  System system = System::kNone;
  int inView = 0;
  int used = 0;
};

struct SkyCounts {
  std::vector<SystemCount> systems;  // those with a satellite in view, in the systems' order
  int inView = 0;
  int used = 0;
};

SkyCounts CountSky(const std::vector<SkySatellite>& satellites);

}  // namespace gnss
