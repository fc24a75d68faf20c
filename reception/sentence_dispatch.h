// Routes each received line by what it contains; the first match decides:
// the receiver's restart, the sentences the NMEA decoder reads (GGA, GSA,
// GSV, RMC and GST, each by its type from any of the talkers in
// link/receiver_interface.h), and the reply lines the pages read whole. A
// decoded sentence goes into the store first, then the page is told.
#pragma once
#include <string_view>

#include "platform/base/cstring.h"
#include "reception/reception_listener.h"

namespace reception {

class SentenceDispatch {
 public:
  explicit SentenceDispatch(ReceptionListener& listener) : m_listener(listener) {}

  // One line as the reception loop cut it, without its line end.
  void DispatchLine(const CString& line);

  // 1 after a reset was sent: the receiver's "$Version" line then resets the
  // display. It lasts from one session to the next.
  void SetResetPending(int pending) { m_resetPending = pending; }
  int IsResetPending() const { return m_resetPending; }

 private:
  // DispatchLine's table; true when the line was a GSA.
  bool RouteLine(const CString& line);
  void TakeRestart();
  void TakeGga(std::wstring_view line, int tag);
  void TakeGsa(std::wstring_view line, int tag);
  void TakeGsv(std::wstring_view line, int tag);
  void TakeGst(std::wstring_view sentence);

  ReceptionListener& m_listener;
  int m_resetPending = 0;
};

}  // namespace reception
