// The commands the SiRF receiver family offers: every sentence gpsview sends
// to a SiRF receiver is built here, and only here. Each goes out framed by
// CGpsPort::SendCommand (text, CR, LF, zero byte).
//
// Fixed sentences are stored complete. Deliberate: their checksums keep the
// letter case the receiver has always been sent; two queries differ only in
// that case and both stay. Composed sentences end in "*" and two upper-case
// hexadecimal digits.
#pragma once
#include "platform/base/cstring.h"

namespace sirf {

// Restart; the receiver answers with a line holding kRestartTag.
CString Reset();
// The factory command, always followed by Reset.
CString FactoryReset();

CString SbasOff();
CString SbasAuto();
// SBAS from one satellite, by its PRN: "$PSRF109,120*30".
CString SbasSatellite(unsigned prn);

// Continuous operation (TricklePower off).
CString Continuous();
// TricklePower: "$PSRF107,0,200,1000*0E" for 200 ms on every 1000 ms.
CString TricklePower(int onTimeMs, int intervalMs);

// Output rate of one NMEA sentence; message 0 to 5 (GGA, GLL, GSA, GSV, RMC,
// VTG) and rate 0 (off) to 5 s, each written as one digit.
CString OutputRate(int message, int rate);

// Switch to SiRF binary at 38400 bps.
CString SwitchToBinary();

// Queries, answered by reply lines (link/receiver_interface.h) at some later read.
CString VersionQuery();   // "$CIS" line
CString DateQuery();      // "$PSRF201:Date" line
CString SbasQuery();      // Set_WAAS, setWAASPrn lines
CString LowPowerQuery();  // LowPower, OnTimeMs, LPIntervalMs lines

}  // namespace sirf
