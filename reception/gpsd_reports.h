// gpsd's reports in a session read through gpsd, applied to the store
// (receiver_state.h) as NMEA's sentences are, and shown through the
// listener. gpsd's NMEA loses what its reports say (which constellation a
// satellite is in, a TSIP or Oncore receiver's satellites, a position NMEA
// has no sentence for), so the reports are the receiver model.
//
// A session's stream is gpsd's when its first line is gpsd's greeting (the
// VERSION report gpsd sends on every connection). From then on each report
// feeds the store and goes nowhere else, and gpsd's NMEA sentences are only
// logged for the Message page: the two never contradict each other. In any
// other stream a line that looks like a report is an ordinary line.
#pragma once
#include "platform/base/cstring.h"
#include "reception/gpsd_decoder.h"
#include "reception/reception_listener.h"

namespace reception {

// Whether text read holds gpsd's greeting: a stream through gpsd proves
// itself with it, as a receiver's does with its NMEA.
bool ShowsGpsdGreeting(const CString& text);

class GpsdReports {
 public:
  explicit GpsdReports(ReceptionListener& listener) : m_listener(listener) {}

  // A new session: whose stream it is is not known yet.
  void StartSession();
  // Whether the session's stream is gpsd's.
  bool Active() const { return m_active; }
  // A line as the reception loop cut it: true when it was gpsd's greeting
  // or one of its reports in gpsd's stream, taken here and for no one else.
  bool Take(const CString& line);

 private:
  void TakeTpv(const gpsd::Tpv& tpv);
  void TakeSky(const gpsd::Sky& sky);

  ReceptionListener& m_listener;
  bool m_firstLine = true;
  bool m_active = false;
  bool m_epochSeen = false;
  UtcTime m_epoch{};  // the time of the latest fix report
};

}  // namespace reception
