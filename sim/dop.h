// Dilution of precision from the geometry of the satellites in the fix.
#pragma once
#include <vector>

#include "sim/sky.h"

namespace sim {

struct Dop {
  double pdop = 0;
  double hdop = 0;
  double vdop = 0;
};

// 3D solution: position and clock from four or more satellites. A 2D
// solution (height held) has no vertical part: PDOP equals HDOP, VDOP is 0.
// Degenerate geometry gives the receivers' customary 50.0.
Dop DilutionOfPrecision(const std::vector<SatelliteView>& used, bool threeD);

}  // namespace sim
