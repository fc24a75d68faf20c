// The band a satellite's signal is on. Receivers that track a satellite on
// two frequencies report each signal apart (NMEA 4.11 GSV groups, u-blox's
// NAV-SIG); a band groups the signals near one frequency whatever a system
// calls them, so one satellite keeps one SNR per band.
#pragma once

#include "reception/constellations.h"

namespace gnss {

enum class Band {
  kL1,   // 1575 MHz: GPS, SBAS and QZSS L1, Galileo E1, BeiDou B1, GLONASS G1, NavIC L1
  kL2,   // 1227 MHz: GPS and QZSS L2, GLONASS G2
  kL5,   // 1176 MHz: GPS, SBAS, QZSS and NavIC L5, Galileo E5a, BeiDou B2a
  kE5b,  // 1207 MHz: Galileo E5b, BeiDou B2I and B2b
  kE6,   // 1278 MHz: Galileo E6, BeiDou B3, QZSS L6
  kS,    // 2492 MHz: NavIC S
};
inline constexpr int kBandCount = 6;

// The band as `system` names it: "L1", "E1", "B1", "G1", "E5a", "B2a", ...
const char* BandName(System system, Band band);

// The band of an NMEA 4.11 signal id (the hex digit after a GSV's
// satellites) of a sentence speaking for `system`: GPS 1-3 L1, 4-6 L2, 7-8
// L5; Galileo 1 E5a, 2 E5b, 4-5 E6, 6-7 E1; ... A receiver that names no
// signal (id 0, or an older GSV) reports its first band, L1.
Band BandOfNmeaSignal(System system, int signalId);

// The band of a u-blox signal id (UBX's sigId, gpsd's "sigid") of a
// satellite of `system`, numbered from 0: GPS 0 L1C/A, 3-4 L2C, 6-7 L5;
// Galileo 0-1 E1, 3-4 E5a, 5-6 E5b, 8-10 E6; BeiDou 0-1 B1I, 2-3 B2I, 5-6
// B1C, 7-8 B2a; ... An id it does not know is on L1.
Band BandOfUbxSignal(System system, int signalId);

}  // namespace gnss
