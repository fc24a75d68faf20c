// What gpsview listens for from the receiver. The sentences it sends are
// built in link/sirf_sentences.h, the SiRF binary protocol is in
// link/sirf_binary.h.
#pragma once

// Text holding this marks the stream as NMEA.
inline constexpr wchar_t kNmeaTag[] = L"$G";

// Sentences are known by their type whatever talker sends them: "$", two
// capital letters, the type. GP is the SiRF receiver's own; these are the
// talkers that say which satellite system they speak for, today's
// multi-constellation receivers' (GN: combined, GL GLONASS, GA Galileo, GB
// and BD BeiDou, GQ and QZ QZSS, GI NavIC, and Quectel's PQ, which names its
// system by id). Any other (IN, an integrated navigation system) speaks as
// GN does.
inline constexpr const wchar_t* kTalkers[] = {L"GP", L"GN", L"GL", L"GA", L"GB", L"BD", L"GQ", L"GI", L"PQ", L"QZ"};
inline constexpr wchar_t kGpsTalker[] = L"GP";
inline constexpr wchar_t kGgaType[] = L"GGA";
inline constexpr wchar_t kGsaType[] = L"GSA";
inline constexpr wchar_t kGsvType[] = L"GSV";
inline constexpr wchar_t kRmcType[] = L"RMC";
inline constexpr wchar_t kGstType[] = L"GST";
inline constexpr wchar_t kGnsType[] = L"GNS";
inline constexpr wchar_t kGllType[] = L"GLL";
inline constexpr wchar_t kZdaType[] = L"ZDA";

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
