// What the receiver's bytes read as: the text of one read, and whether text
// shows that the receiver speaks NMEA. The reception loop and the search for
// NMEA after a switch back from SiRF binary read them alike.
#pragma once
#include <string_view>

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

// The text of `count` bytes read. Deliberate: the text ends at the first
// zero byte, as it always has for the GPS-only receivers, whose NMEA has
// none. Mended: a receiver of several constellations mixes binary frames
// into its NMEA (u-blox UBX), with zero bytes in them, and the sentence
// behind one in the same read was lost; for it (`skipZeros`) only the zero
// bytes are left out. Bytes 0x80..0xFF, which occur only in data that is not
// NMEA, map to the same code point (Latin-1).
CString TextOfRead(const BYTE* bytes, DWORD count, bool skipZeros);

// Whether text read shows NMEA: it holds "$G" (kNmeaTag).
bool ShowsNmea(const CString& text);

// Whether `text` holds one whole, well-formed NMEA sentence of any talker,
// proprietary ones included: "$", an address of a capital letter and 3 to 9
// more capitals or digits, ",", printable fields, then "*" and a matching
// checksum, or, without a checksum, the line's end. Mended: a receiver that
// begins with its own sentences ($PERC, $PSTM...) proves the baud rate as
// "$G" does; it was told "Baud  Rate set error!!".
bool HoldsNmeaSentence(std::wstring_view text);
