// The receiver's output for one epoch when it speaks u-blox UBX, as a u-blox 8
// does: NAV-PVT, NAV-DOP and NAV-SAT.
#pragma once
#include <string>

#include "sim/epoch.h"

namespace sim {

std::string UbxEpochFrames(const Epoch& epoch);

}  // namespace sim
