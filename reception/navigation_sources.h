// Which sentences the position, time, date and fix come from. The pages
// were made for receivers that send RMC and GSA every second: RMC's position,
// time and date, GSA's fix. Many receivers send neither, or not every
// second; for them the other sentences stand in:
// - the fix: while the session has had no GSA, GGA's fix quality (with
//   GNS's modes), or where no GGA says it, RMC's mode or status (and GLL's);
// - position and time: while the session has had no RMC, or once an epoch
//   of the receiver passed without one, GGA, GNS and GLL of an epoch RMC
//   did not report;
// - the date: while the session has had no RMC, ZDA's.
// Mended: before, such a receiver showed no fix, or no position at all.
#pragma once
#include "reception/nmea_decoder.h"

namespace reception {

class NavigationSources {
 public:
  // A new session: nothing seen yet.
  void StartSession() { *this = NavigationSources(); }

  void TakeRmc(const nmea::Rmc& rmc);
  void TakeGga(const nmea::Gga& gga);
  void TakeGns(const nmea::Gns& gns);
  void TakeGll(const nmea::Gll& gll);
  void TakeZda(const nmea::Zda& zda);
  // A GSA came: it decides the fix from now on.
  void TakeGsa() { m_gsaSeen = true; }

 private:
  // An epoch is the time of day of the sentences reporting it.
  void EnterEpoch(const UtcTime& time);
  // Position and time of a sentence other than RMC, where they are wanted.
  void TakePosition(const UtcTime& time, const Axis& latitude, const Axis& longitude);
  // A fix told by GGA or GNS: a fix letter, and the altitude that makes it 3D.
  void TakeFixOfFixData(bool fixed, bool hasAltitude);

  bool m_gsaSeen = false;
  bool m_fixDataSeen = false;  // a GGA or GNS told whether there is a fix
  bool m_rmcSeen = false;
  bool m_rmcMissesEpochs = false;
  bool m_inEpoch = false;
  bool m_epochHasRmc = false;
  UtcTime m_epoch{};
};

}  // namespace reception
