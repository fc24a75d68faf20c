// The SiRF binary protocol as the simulated receiver speaks it: frames
// (0xA0 0xA2, 15-bit length, payload, 15-bit checksum, 0xB0 0xB3), the
// navigation and tracker messages it sends, and the switch to NMEA it obeys.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/epoch.h"
#include "sim/nmea_output.h"

namespace sim {

constexpr std::size_t kMaxSirfPayload = 1023;

// Wraps a payload (message id first) in a frame.
std::string SirfFrame(std::string_view payload);

// Takes every well-formed frame from the front of `pending` and returns their
// payloads; bytes that cannot start a frame are dropped, an incomplete frame
// at the end stays.
std::vector<std::string> TakeSirfFrames(std::string& pending);

// Message 2 (measured navigation data) and message 4 (measured tracker data).
std::string NavigationMessage(const Epoch& epoch);
std::string TrackerMessage(const Epoch& epoch);

// Message 129, switch to NMEA: the output rates of GGA, GLL, GSA, GSV, RMC and
// VTG and the baud rate (the last two payload bytes). Accepts the 24-byte
// payload of the protocol and longer ones with more rate pairs.
struct SwitchToNmea {
  NmeaRates rates{};
  std::uint32_t baudRate = 0;
};
std::optional<SwitchToNmea> ParseSwitchToNmea(std::string_view payload);

// The rates a receiver accepts on its serial line.
bool IsSupportedBaud(std::uint32_t baud);

}  // namespace sim
