// What the reception loop tells the page it runs for (the GPS Status page),
// at the moments the page has always acted. Each call that shows something
// ends with the page pumping messages, so other handlers run there.
#pragma once
#include "reception/nmea_decoder.h"

namespace reception {

class ReceptionListener {
 public:
  // A GSA has been taken into the store (g_fixText, g_dops, g_sky): the fix
  // field, the used satellites, the engineering field, then a pump.
  virtual void ShowGsa(const nmea::Gsa& gsa) = 0;
  // A GSV has been taken into the sky: the rows, a synchronous repaint,
  // "View SV", then a pump.
  virtual void ShowGsv(const nmea::Gsv& gsv) = 0;
  // A report of another protocol (a u-blox UBX navigation message, gpsd's
  // TPV or SKY) has been taken into the store: the fix field, the rows from
  // the sky, a synchronous repaint, "View SV", the engineering field, then a
  // pump.
  virtual void ShowReport() = 0;
  // The receiver has restarted after a reset was sent.
  virtual void ResetDisplay() = 0;
  // A receiver found in SiRF binary was switched back; NMEA came at the
  // rate of this Baud list index.
  virtual void ShowBaudIndex(int index) = 0;
  // The loop ended the session itself (read failure, no answer, wrong
  // rate): only Open is enabled.
  virtual void ShowSessionEnded() = 0;

 protected:
  ~ReceptionListener() = default;
};

}  // namespace reception
