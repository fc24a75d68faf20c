// The SiRF binary protocol, as far as gpsview knows it: how a receiver that
// speaks it is recognised, and the message that sends it back to NMEA
// (CGpsPort::SwitchToNmea sends it and looks for the rate NMEA comes at).
#pragma once
#include <array>
#include <span>

#include "platform/base/win_types.h"

// A SiRF binary message starts with these two bytes.
inline constexpr BYTE kSirfStart1 = 0xA0;
inline constexpr BYTE kSirfStart2 = 0xA2;

// Message 129, back to NMEA at 4800 bps: GGA 1 s, GLL off, GSA 1 s, GSV 5 s,
// RMC 1 s, VTG 1 s, five further slots off, each with checksums on;
// big-endian, checksum 0x0169 over the payload.
inline constexpr std::array<BYTE, 34> kSwitchToNmeaMessage = {
    0xA0, 0xA2, 0x00, 0x1A,                          // start, payload length 26
    0x81, 0x02,                                      // message 129, mode 2
    0x01, 0x01, 0x00, 0x01, 0x01, 0x01, 0x05, 0x01,  // GGA, GLL, GSA, GSV
    0x01, 0x01, 0x01, 0x01,                          // RMC, VTG
    0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01,
    0x12, 0xC0,                                      // 4800 bps
    0x01, 0x69, 0xB0, 0xB3};                         // checksum, end

// Whether bytes read hold the start of a SiRF binary message: a 0xA0 the
// next byte read follows with 0xA2 (the last byte read is followed by the
// read's terminating zero); zero bytes among them do not end the scan.
bool HoldsSirfBinaryStart(std::span<const BYTE> bytes);
