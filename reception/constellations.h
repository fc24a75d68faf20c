// Which satellite system a satellite belongs to, told by the talker of its
// sentence, by the system id that NMEA 4.10 and later put at the end of a GSA,
// or, where neither says (GP and GN), by the range of its number. Receivers
// number the same satellite differently (SBAS 33-64 or 120-158, QZSS 1-10 or
// 193-202, ...); a SatelliteId is the same for all of them.
#pragma once
#include <string>
#include <string_view>

namespace gnss {

// In the order the channel rows list them.
enum class System { kNone, kGps, kSbas, kGlonass, kGalileo, kBeiDou, kQzss, kNavIc };

// "GPS", "SBAS", "GLONASS", "Galileo", "BeiDou", "QZSS", "NavIC"; "" for kNone.
const char* SystemName(System system);

// Who sent a sentence: the talker's place among the known ones (kTalkers of
// link/receiver_interface.h), -1 for another, and the system it speaks for:
// kGps for GP, kNone for GN and unknown talkers.
struct Talker {
  int index = -1;
  System system = System::kNone;
};
// The talker of `sentence`: the two characters after its "$".
Talker TalkerOf(std::wstring_view sentence);
// The system of a GSA's system id: 1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou,
// 5 QZSS, 6 NavIC; kNone for any other number.
System SystemOfId(int id);

struct SatelliteId {
  System system = System::kNone;
  int number = 0;  // within its system (SBAS by PRN, GLONASS by slot, ...)
  friend bool operator==(const SatelliteId&, const SatelliteId&) = default;
};

// Satellite `number` as a sentence speaking for `system` sends it. For kGps
// and kNone the number's range decides the system (GPS 1-32, SBAS 33-64 and
// 120-158, GLONASS 65-96, QZSS 193-202, Galileo 301-336, BeiDou 401-463);
// system kNone in the result: not a satellite (0, negative, out of range).
SatelliteId Identify(System system, int number);

// A satellite as GNSS users write it: the system's letter and the number
// within the system, at least two digits (G03, R18, E03, C19, J02, I05;
// SBAS by its PRN, S131). "" for an id of no system.
std::string Label(const SatelliteId& id);

}  // namespace gnss
