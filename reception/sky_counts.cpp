#include "reception/sky_counts.h"

#include <algorithm>

namespace gnss {

SkyCounts CountSky(const std::vector<SkySatellite>& satellites) {
  SkyCounts counts;
  for (const SkySatellite& satellite : satellites) {
    auto count = std::find_if(counts.systems.begin(), counts.systems.end(),
                              [&](const SystemCount& c) { return c.system == satellite.id.system; });
    if (count == counts.systems.end()) count = counts.systems.insert(counts.systems.end(), {satellite.id.system});
    ++count->inView;
    ++counts.inView;
    if (satellite.used) {
      ++count->used;
      ++counts.used;
    }
  }
  std::sort(counts.systems.begin(), counts.systems.end(),
            [](const SystemCount& a, const SystemCount& b) { return a.system < b.system; });
  return counts;
}

}  // namespace gnss
