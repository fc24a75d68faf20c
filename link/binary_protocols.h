// Binary protocols gpsview does not read itself, known by their framing, so
// that a receiver speaking one is told to the user by name (gpsd reads them)
// instead of as a wrong baud rate. Recognition is conservative: several whole
// frames that check out, one right after another, not one lucky byte pair,
// so that a garbled NMEA stream at a wrong baud rate is not taken for one.
#pragma once
#include <span>

#include "platform/base/win_types.h"

// How many frames in a row make a protocol.
inline constexpr int kFramesInARow = 3;

// The protocol the bytes show ("Trimble TSIP", "Javad GREIS", ...), or
// nullptr. At least TSIP, GREIS, Motorola Oncore, Garmin binary, SkyTraq
// binary, Zodiac, iTalk, NavCom, SuperStar II and GeoStar are known.
const char* RecogniseBinaryProtocol(std::span<const BYTE> bytes);
