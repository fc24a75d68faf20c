// What gpsview says to the SiRF receiver and what it listens for, in one
// place. Deliberate: fixed sentences carry their checksum in the letter case
// the receiver has always been sent; two queries differ only in that case and
// both stay.
// Sentences go out framed by CGpsPort::SendCommand (text, CR, LF, zero byte).
#pragma once
#include <array>

#include "platform/base/win_types.h"

// --- Sent: fixed sentences ---------------------------------------------------

// Restart; the receiver answers with a line holding kRestartTag.
inline constexpr wchar_t kResetSentence[] = L"$PSRF101,0,0,0,0,0,0,12,8*1c";
// Factory reset, always followed by kResetSentence.
inline constexpr wchar_t kFactorySentence[] = L"$PSRF203,E*4F";

inline constexpr wchar_t kSbasOffSentence[] = L"$PSRF108,00*02";
inline constexpr wchar_t kSbasAutoSentence[] = L"$PSRF108,01*03";
// Followed by the PRN in decimal, then "*" and the checksum.
inline constexpr wchar_t kSbasPrnPrefix[] = L"$PSRF109,";

// Continuous operation (TricklePower off).
inline constexpr wchar_t kContinuousSentence[] = L"$PSRF107,0,1000,1000*3D";
// Followed by "on time,interval" (ms), then "*" and the checksum.
inline constexpr wchar_t kTricklePowerPrefix[] = L"$PSRF107,0,";

// Output rate of one NMEA sentence: the message digit, the rate digit and the
// two checksum digits are filled in at these positions.
inline constexpr wchar_t kRateTemplate[] = L"$PSRF103,00,00,00,01*00";
inline constexpr int kRateMessageDigitPos = 10;
inline constexpr int kRateRateDigitPos = 16;
inline constexpr int kRateChecksumPos = 21;

// Switch to SiRF binary at 38400 bps.
inline constexpr wchar_t kBinarySwitchSentence[] = L"$PSRF100,0,38400,8,1,0*3C";

// Queries, answered by reply lines (below) at some later read.
inline constexpr wchar_t kVersionQuery[] = L"$PSRF201,1*39";    // "$CIS" line
inline constexpr wchar_t kDateQuery[] = L"$PSRF201,4*3C";       // "$PSRF201:Date" line
inline constexpr wchar_t kSbasQuery[] = L"$PSRF201,4*3c";       // Set_WAAS, setWAASPrn lines
inline constexpr wchar_t kLowPowerQuery[] = L"$PSRF201,5*3d";   // LowPower, OnTimeMs, LPIntervalMs lines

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
