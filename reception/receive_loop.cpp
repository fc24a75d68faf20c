#include "reception/receive_loop.h"

#include <cstdlib>

#include "link/gps_port.h"
#include "link/sirf_binary.h"
#include "link/sirf_sentences.h"
#include "link/stream_text.h"
#include "platform/base/clock.h"
#include "platform/events/waits.h"
#include "platform/windows/pump.h"
#include "reception/message_log.h"
#include "reception/receiver_state.h"

namespace reception {
namespace {

constexpr DWORD kReadSize = 50;
constexpr int kEmptyReadRetries = 3;
constexpr int kChunksWithoutNmeaTolerated = 10;

}  // namespace

void ReceiveLoop::EndSession() {
  g_gpsPort.Close();
  m_running = 0;
  m_listener.ShowSessionEnded();
}

DWORD ReceiveLoop::RetryEmptyRead(BYTE* buffer, DWORD size) {
  for (int attempt = 0; attempt < kEmptyReadRetries; ++attempt) {
    DWORD count = 0;
    ReadFile(g_gpsPort.GetHandle(), buffer, size, &count, nullptr);  // a failure counts as empty
    if (count > 0) return count;
  }
  return 0;
}

void ReceiveLoop::Run() {
  BYTE buffer[kReadSize + 1] = {};
  CString pending;
  m_running = 1;
  m_nmeaSeen = 0;
  m_dispatch.StartSession();
  m_pieces.Restart();
  m_ubxDispatch.StartSession();
  m_gpsdReports.StartSession();

  for (;;) {
    if (m_running != 1) {
      g_gpsPort.Close();
      return;
    }

    DWORD count = 0;
    BOOL read;
    {
      // Once the stream runs, how its bytes fall into reads makes no difference
      // to the lines, so a read may end when the user acts: the pump below
      // then handles the click at once. Before that each read counts.
      const platform::InputEndsReads quickInput(m_nmeaSeen == 1);
      read = ReadFile(g_gpsPort.GetHandle(), buffer, kReadSize, &count, nullptr);
    }
    if (!read) {
      // Deliberate: the box texts are the ones users know, spelling and
      // double blanks included.
      m_page.MessageBox(L"ReadFile cann't work", L"test", MB_OK);
      EndSession();
      return;
    }
    while (count == 0 && !m_nmeaSeen) {
      count = RetryEmptyRead(buffer, kReadSize);
      if (count > 0) break;
      if (m_page.MessageBox(L"Read Error!!Reset GPS?", nullptr, MB_YESNO) != IDYES) {
        EndSession();
        return;
      }
      SendCommand(sirf::Reset());
      m_dispatch.SetResetPending(1);
      Sleep(1000);
    }

    buffer[count] = 0;
    const bool skipZeros = g_sky.SpeaksBeyondGps();
    m_pieces.Take(buffer, count, !m_nmeaSeen);
    if (!m_nmeaSeen && !WaitForNmea(pending, TextOfRead(buffer, count, skipZeros))) return;

    PumpMessages(m_page);

    // u-blox frames are taken whole, between the lines of the text around them.
    m_pieces.Deliver(
        skipZeros,
        [&](const CString& text) {
          const int scannedUpTo = pending.GetLength();
          pending += text;
          CutLines(pending, scannedUpTo);
          // Mended: a stream that never sends a line feed would grow it without end.
          if (pending.GetLength() >= kPendingTextLimit) pending.Empty();
        },
        [&](const ubx::Frame& frame) { m_ubxDispatch.DispatchFrame(frame); });
    g_skyTracks.Follow(platform::Clock::Now(), g_sky);
  }
}

bool ReceiveLoop::WaitForNmea(const CString& pending, const CString& chunk) {
  const bool lastChance = m_chunksWithoutNmea >= kChunksWithoutNmeaTolerated;
  // A SiRF start inside a u-blox frame is not one; in the start of a frame
  // still held it counts once the rate would otherwise be given up.
  if (m_pieces.HoldsSirfBinaryStart(lastChance)) {
    if (m_page.MessageBox(L"Now the GPS is sending SiRF Binary Protocol.\nDo you want to change to NMEA ?", nullptr,
                          MB_YESNO) != IDYES) {
      std::exit(1);
    }
    g_gpsPort.SwitchToNmea();
    m_pieces.Restart();
    m_listener.ShowBaudIndex(g_gpsPort.GetBaudIndex());
  }
  // A sentence may span reads: the text not yet cut into lines counts too.
  if (ShowsNmea(chunk) || m_pieces.HoldsUbxFrame() || ShowsGpsdGreeting(chunk) ||
      HoldsNmeaSentence((pending + chunk).str())) {
    m_nmeaSeen = 1;
    return true;
  }
  if (lastChance) {
    const CString otherProtocol = m_pieces.OtherProtocolMessage();
    m_page.MessageBox(otherProtocol.IsEmpty() ? L"Baud  Rate set error!!" : otherProtocol.c_str(), L"test", MB_OK);
    EndSession();
    return false;
  }
  ++m_chunksWithoutNmea;
  return true;
}

void ReceiveLoop::CutLines(CString& pending, int searchFrom) {
  // Text before searchFrom was scanned before and holds no line feed.
  int start = 0;
  for (int lineFeed = pending.Find(L'\n', searchFrom); lineFeed >= 0; lineFeed = pending.Find(L'\n', start)) {
    // Deliberate: the character before the line feed (the carriage return)
    // is dropped whatever it is, so a line ended by a bare LF loses its last
    // character; stored lines and the log have always been cut this way.
    const CString line = pending.Mid(start, lineFeed - start - 1);
    // Through gpsd its reports are the model and its NMEA is only shown.
    if (!m_gpsdReports.Take(line)) {
      LogLine(line);
      if (!m_gpsdReports.Active()) m_dispatch.DispatchLine(line);
    }
    start = lineFeed + 1;
  }
  if (start > 0) pending = pending.Mid(start);
}

}  // namespace reception
