// Routes each received line by what it contains; the first match decides:
// the receiver's restart, the sentences the NMEA decoder reads (GGA, GSA,
// GSV, RMC, GST, GNS, GLL and ZDA, each by its type from any talker), and
// the reply lines the pages read whole. A decoded sentence goes into the
// store first, then the page is told.
#pragma once
#include <string_view>

#include "platform/base/cstring.h"
#include "reception/navigation_sources.h"
#include "reception/reception_listener.h"

namespace reception {

class SentenceDispatch {
 public:
  explicit SentenceDispatch(ReceptionListener& listener) : m_listener(listener) {}

  // One line as the reception loop cut it, without its line end.
  void DispatchLine(const CString& line);
  // A new session: what the receiver sends is learnt afresh.
  void StartSession() { m_sources.StartSession(); }

  // 1 after a reset was sent: the receiver's "$Version" line then resets the
  // display. It lasts from one session to the next.
  void SetResetPending(int pending) { m_resetPending = pending; }
  int IsResetPending() const { return m_resetPending; }

 private:
  struct Decoded {
    const wchar_t* type;
    void (SentenceDispatch::*take)(std::wstring_view sentence);
  };
  static const Decoded kDecoded[];

  // DispatchLine's table; true when the line was a GSA.
  bool RouteLine(const CString& line);
  void TakeRestart();
  // Each takes the sentence from its "$".
  void TakeGga(std::wstring_view sentence);
  void TakeGsa(std::wstring_view sentence);
  void TakeGsv(std::wstring_view sentence);
  void TakeRmc(std::wstring_view sentence);
  void TakeGst(std::wstring_view sentence);
  void TakeGns(std::wstring_view sentence);
  void TakeGll(std::wstring_view sentence);
  void TakeZda(std::wstring_view sentence);

  ReceptionListener& m_listener;
  NavigationSources m_sources;
  int m_resetPending = 0;
};

}  // namespace reception
