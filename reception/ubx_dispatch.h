// Routes each u-blox UBX frame: one readable line in the message log
// ("UBX NAV-PVT 92": the message by name and its payload's length), and a
// navigation message decoded (ubx_decoder.h) into the same store NMEA feeds,
// then the page told. What a message leaves absent is decided here.
#pragma once
#include <optional>

#include "link/ubx_frames.h"
#include "reception/reception_listener.h"
#include "reception/ubx_decoder.h"

namespace reception {

class UbxDispatch {
 public:
  explicit UbxDispatch(ReceptionListener& listener) : m_listener(listener) {}

  void DispatchFrame(const ubx::Frame& frame);
  // A new session: nothing is known of the receiver yet.
  void StartSession();

 private:
  void TakePvt(const ubx::NavPvt& pvt);
  void TakeSol(const ubx::NavSol& sol);
  void TakePosLlh(const ubx::NavPosLlh& position);
  void TakeTime(const ubx::NavTime& time);
  void TakeSky(gnss::SignalSource source, const ubx::SkyReport& report);
  void TakeFix(const ubx::Fix& fix, ubx::TimeOfWeek epoch);

  ReceptionListener& m_listener;
  // NAV-PVT says all that the older messages say in pieces: once one has
  // come, they are left to it.
  bool m_pvtSeen = false;
  // NAV-SAT says which satellites are used; NAV-SIG, of every signal, is
  // left to say it only for a receiver that sends no NAV-SAT.
  bool m_satSeen = false;
  // The latest fix, for the messages that say nothing of it.
  int m_fixType = 1;
  // The epoch last counted as one without a fix.
  std::optional<ubx::TimeOfWeek> m_countedEpoch;
};

}  // namespace reception
