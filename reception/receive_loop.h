// The reception loop: 50-byte reads from g_gpsPort, the waiting-for-NMEA
// checks at the start of a session, the message pump between reads, and the
// cutting of the stream into lines, each logged and handed to the dispatch
// (u-blox frames go to UbxDispatch, and in a stream through gpsd its reports
// to GpsdReports). It runs inside the GPS Status page's Open handler and
// tells the page what happened through a ReceptionListener. Every page's handlers run nested in
// its pump, so it reads its running flag and the port handle anew on every
// pass.
#pragma once
#include "platform/base/cstring.h"
#include "platform/windows/property_sheet.h"
#include "reception/gpsd_reports.h"
#include "reception/read_pieces.h"
#include "reception/reception_listener.h"
#include "reception/sentence_dispatch.h"
#include "reception/ubx_dispatch.h"

namespace reception {

class ReceiveLoop {
 public:
  // Mended: pending received text without a line feed is dropped at this
  // length instead of growing without end; NMEA lines stay below 100
  // characters.
  static constexpr int kPendingTextLimit = 65536;

  // `page` runs the pump and owns the message boxes; `listener` is told.
  ReceiveLoop(CDialog& page, ReceptionListener& listener)
      : m_page(page), m_listener(listener), m_dispatch(listener), m_ubxDispatch(listener), m_gpsdReports(listener) {}

  // One session on the open port: returns when it ends.
  void Run();
  // Ends the session at the loop's next pass (the caller closes the port).
  void Stop() { m_running = 0; }
  int IsRunning() const { return m_running; }

  // The display reset starts the count of chunks without NMEA afresh.
  void ClearChunksWithoutNmea() { m_chunksWithoutNmea = 0; }
  int ChunksWithoutNmea() const { return m_chunksWithoutNmea; }

  SentenceDispatch& Dispatch() { return m_dispatch; }
  const SentenceDispatch& Dispatch() const { return m_dispatch; }

 private:
  // Ends the session from inside the loop: port closed, the page told.
  void EndSession();
  // Reads up to three times while waiting for the first NMEA text; the
  // number of bytes of the first non-empty read, else 0.
  DWORD RetryEmptyRead(BYTE* buffer, DWORD size);
  // The waiting-for-NMEA checks of one chunk (binary detection, the count
  // of chunks without NMEA) after the `pending` text; false when they ended
  // the session.
  bool WaitForNmea(const CString& pending, const CString& chunk);
  void CutLines(CString& pending, int searchFrom);

  CDialog& m_page;
  ReceptionListener& m_listener;
  SentenceDispatch m_dispatch;
  UbxDispatch m_ubxDispatch;
  ReadPieces m_pieces;
  GpsdReports m_gpsdReports;
  int m_running = 0;
  int m_nmeaSeen = 0;
  int m_chunksWithoutNmea = 0;
};

}  // namespace reception
