// u-blox UBX frames as the simulated receiver and the capture replay know
// them: 0xB5 0x62, class, id, little-endian payload length, payload, and the
// Fletcher checksum of class to payload.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

std::string UbxFrame(std::uint8_t messageClass, std::uint8_t id, std::string_view payload);

// The size of the frame that starts `bytes` when it is whole there and its
// checksum matches, else 0.
std::size_t UbxFrameSize(std::string_view bytes);

// The time of week (ms) a navigation frame belongs to: the first four
// payload bytes of the NAV messages that start with it; absent for others.
std::optional<std::uint32_t> UbxEpochTime(std::string_view frame);

}  // namespace sim
