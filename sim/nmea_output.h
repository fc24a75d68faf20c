// The receiver's NMEA output for one epoch: GGA, GLL, GSA, the GSV group, RMC
// and VTG, each at its own rate.
#pragma once
#include <array>
#include <string>

#include "sim/epoch.h"

namespace sim {

// Message numbers as the SiRF rate command counts them.
enum NmeaMessage : int { kGga = 0, kGll, kGsa, kGsv, kRmc, kVtg, kNmeaMessageCount };

// Seconds between outputs of each message; 0 is off.
using NmeaRates = std::array<int, kNmeaMessageCount>;
constexpr NmeaRates kDefaultNmeaRates = {1, 0, 1, 5, 1, 0};

// The sentences due at this epoch: a message with rate r goes out when the
// epoch number is a multiple of r.
std::string NmeaEpochText(const Epoch& epoch, const NmeaRates& rates, long long epochNumber);

}  // namespace sim
