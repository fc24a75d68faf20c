// What gpsview listens for from the receiver, and the one binary message it
// sends; the sentences it sends are built in link/sirf_sentences.h.
#pragma once
#include <array>

#include "platform/base/win_types.h"

// --- Sent: SiRF binary message 129, back to NMEA at 4800 bps ------------------

// GGA 1 s, GLL off, GSA 1 s, GSV 5 s, RMC 1 s, VTG 1 s, five further slots
// off, each with checksums on; big-endian, checksum 0x0169 over the payload.
inline constexpr std::array<BYTE, 34> kSwitchToNmeaMessage = {
    0xA0, 0xA2, 0x00, 0x1A,                          // start, payload length 26
    0x81, 0x02,                                      // message 129, mode 2
    0x01, 0x01, 0x00, 0x01, 0x01, 0x01, 0x05, 0x01,  // GGA, GLL, GSA, GSV
    0x01, 0x01, 0x01, 0x01,                          // RMC, VTG
    0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01,
    0x12, 0xC0,                                      // 4800 bps
    0x01, 0x69, 0xB0, 0xB3};                         // checksum, end

// --- Received ----------------------------------------------------------------

// A SiRF binary message starts with these two bytes.
inline constexpr BYTE kSirfStart1 = 0xA0;
inline constexpr BYTE kSirfStart2 = 0xA2;

// Text holding this marks the stream as NMEA.
inline constexpr wchar_t kNmeaTag[] = L"$G";

// Sentences are known by their type whatever talker sends them: "$", one of
// these talkers, the type. GP is the SiRF receiver's own; the others are
// today's multi-constellation receivers (GN: combined, GL GLONASS, GA Galileo,
// GB and BD BeiDou, GQ and Quectel's PQ QZSS, GI NavIC).
inline constexpr const wchar_t* kTalkers[] = {L"GP", L"GN", L"GL", L"GA", L"GB", L"BD", L"GQ", L"GI", L"PQ"};
inline constexpr wchar_t kGpsTalker[] = L"GP";
inline constexpr wchar_t kGgaType[] = L"GGA";
inline constexpr wchar_t kGsaType[] = L"GSA";
inline constexpr wchar_t kGsvType[] = L"GSV";
inline constexpr wchar_t kRmcType[] = L"RMC";

// The receiver has restarted.
inline constexpr wchar_t kRestartTag[] = L"$Version";
// Reply lines; pages use the text after the last ":" or the whole line.
inline constexpr wchar_t kFirmwareVersionTag[] = L"$CIS";
inline constexpr wchar_t kReplyPrefix[] = L"$PSRF201:";
inline constexpr wchar_t kFirmwareDateTag[] = L"$PSRF201:Date";
inline constexpr wchar_t kSbasModeTag[] = L"$PSRF201:Set_WAAS";
inline constexpr wchar_t kSbasPrnTag[] = L"$PSRF201:setWAASPrn";
inline constexpr wchar_t kLowPowerTag[] = L"$PSRF201:LowPower";
inline constexpr wchar_t kOnTimeTag[] = L"$PSRF201:OnTimeMs";
inline constexpr wchar_t kLpIntervalTag[] = L"$PSRF201:LPIntervalMs";
