// The reception loop: 50-byte reads from g_gpsPort, the waiting-for-NMEA
// checks at the start of a session, the message pump between reads, and the
// cutting of the stream into lines. Every page's handlers run nested in the
// pump, so the running flag and the port handle are read anew on every pass.
#include <cstdlib>
#include <string>

#include "app/page_conventions.h"
#include "link/gps_port.h"
#include "link/receiver_interface.h"
#include "link/sirf_sentences.h"
#include "pages/status/cn_page.h"
#include "platform/events/waits.h"
#include "reception/receiver_state.h"

namespace {

constexpr DWORD kReadSize = 50;
constexpr int kEmptyReadRetries = 3;
constexpr int kChunksWithoutNmeaTolerated = 10;

// bytes[count] is the terminating zero, so a 0xA0 as the last byte read is
// followed by it. Zero bytes inside the read do not end the scan.
bool HoldsBinaryStart(const BYTE* bytes, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    if (bytes[i] == kSirfStart1 && bytes[i + 1] == kSirfStart2) return true;
  }
  return false;
}

// Deliberate: the text ends at the first zero byte, as it always has for the
// GPS-only receivers, whose NMEA has none. Mended: a receiver of several
// constellations mixes binary frames into its NMEA (u-blox UBX), with zero
// bytes in them, and the sentence behind one in the same read was lost; for
// it (`skipZeros`) only the zero bytes are left out. Bytes 0x80..0xFF, which
// occur only in data that is not NMEA, map to the same code point (Latin-1).
CString BytesToText(const BYTE* bytes, DWORD count, bool skipZeros) {
  std::wstring text;
  for (DWORD i = 0; i < count; ++i) {
    if (bytes[i] != 0) {
      text += static_cast<wchar_t>(bytes[i]);
    } else if (!skipZeros) {
      break;
    }
  }
  return CString(std::move(text));
}

}  // namespace

void CCnPage::EndSession() {
  g_gpsPort.Close();
  m_running = 0;
  SetSessionButtons(false);
}

DWORD CCnPage::RetryEmptyRead(BYTE* buffer, DWORD size) {
  for (int attempt = 0; attempt < kEmptyReadRetries; ++attempt) {
    DWORD count = 0;
    ReadFile(g_gpsPort.GetHandle(), buffer, size, &count, nullptr);  // a failure counts as empty
    if (count > 0) return count;
  }
  return 0;
}

void CCnPage::ReceiveLoop() {
  BYTE buffer[kReadSize + 1] = {};
  CString pending;
  m_nmeaSeen = 0;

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
      MessageBox(L"ReadFile cann't work", L"test", MB_OK);
      EndSession();
      return;
    }
    while (count == 0 && !m_nmeaSeen) {
      count = RetryEmptyRead(buffer, kReadSize);
      if (count > 0) break;
      if (MessageBox(L"Read Error!!Reset GPS?", nullptr, MB_YESNO) != IDYES) {
        EndSession();
        return;
      }
      g_gpsPort.SendCommand(sirf::Reset());
      m_resetPending = 1;
      Sleep(1000);
    }

    buffer[count] = 0;
    const CString chunk = BytesToText(buffer, count, m_multiGnss != 0);

    if (!m_nmeaSeen) {
      if (HoldsBinaryStart(buffer, count)) {
        if (MessageBox(L"Now the GPS is sending SiRF Binary Protocol.\nDo you want to change to NMEA ?", nullptr,
                       MB_YESNO) != IDYES) {
          std::exit(1);
        }
        g_gpsPort.SwitchToNmea();
        m_baudList.SetCurSel(g_gpsPort.GetBaudIndex());
      }
      if (chunk.Find(kNmeaTag) < 0) {
        if (m_chunksWithoutNmea >= kChunksWithoutNmeaTolerated) {
          MessageBox(L"Baud  Rate set error!!", L"test", MB_OK);
          EndSession();
          return;
        }
        ++m_chunksWithoutNmea;
      } else {
        m_nmeaSeen = 1;
      }
    }

    PumpMessages(*this);

    const int scannedUpTo = pending.GetLength();
    pending += chunk;
    CutLines(pending, scannedUpTo);
    // Mended: a stream that never sends a line feed would grow it without end.
    if (pending.GetLength() >= kPendingTextLimit) pending.Empty();
  }
}

void CCnPage::CutLines(CString& pending, int searchFrom) {
  // Text before searchFrom was scanned before and holds no line feed.
  for (int lineFeed = pending.Find(L'\n', searchFrom); lineFeed >= 0; lineFeed = pending.Find(L'\n')) {
    // Deliberate: the character before the line feed (the carriage return)
    // is dropped whatever it is, so a line ended by a bare LF loses its last
    // character; stored lines and the log have always been cut this way.
    const CString line = pending.Left(lineFeed - 1);
    ++g_messageLines;
    g_messageLog += L"\r\n";
    g_messageLog += line;
    // Deliberate: past its bound the log is emptied whole, not trimmed, and
    // the line count goes on.
    if (g_messageLog.GetLength() > kMessageLogLimit) g_messageLog.Empty();
    DispatchLine(line);
    pending = pending.Mid(lineFeed + 1);
  }
}
