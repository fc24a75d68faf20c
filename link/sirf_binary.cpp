#include "link/sirf_binary.h"

#include <cstdlib>

#include "link/gps_port.h"
#include "link/stream_text.h"
#include "platform/events/waits.h"
#include "platform/windows/wnd.h"

namespace {
constexpr DWORD kReadSize = 50;
constexpr int kReadsAtCurrentRate = 100;
constexpr int kReadsPerRate = 10;
constexpr DWORD kPauseMs = 1000;
constexpr DWORD kSettleAfterOpenMs = 3000;

// Mended: the program that ends because the receiver could not be brought
// back to NMEA says why first; before, it vanished without a word.
[[noreturn]] void EndProgram(const wchar_t* reason) {
  AfxMessageBox(reason, MB_OK);
  std::exit(1);
}
}  // namespace

bool HoldsSirfBinaryStart(std::span<const BYTE> bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == kSirfStart1 && bytes[i + 1] == kSirfStart2) return true;
  }
  return false;
}

// Sends the receiver back to NMEA, then looks for the rate at which NMEA
// text arrives. Returns with the port open at that rate; ends the program,
// saying why, when a read fails or no rate delivers NMEA.
void CGpsPort::SwitchToNmea() {
  DWORD written = 0;
  if (!WriteFile(m_hPort, kSwitchToNmeaMessage.data(), DWORD(kSwitchToNmeaMessage.size()), &written,
                 nullptr)) {
    return;
  }
  Sleep(kPauseMs);
  if (ReadsFindNmea(kReadsAtCurrentRate)) return;
  Sleep(kPauseMs);

  for (DWORD rate : kBaudRates) {
    Sleep(kPauseMs);
    Close();
    Sleep(kPauseMs);
    m_baudRate = rate;
    // A failed open leaves the port closed, so the next read fails and ends the program.
    Open(m_portName, rate);
    Sleep(kSettleAfterOpenMs);
    if (ReadsFindNmea(kReadsPerRate)) return;
  }
  EndProgram(L"The GPS sends no NMEA at any baud rate.\nThis program will be ended.");
}

bool CGpsPort::ReadsFindNmea(int reads) {
  for (int i = 0; i < reads; ++i) {
    BYTE buffer[kReadSize + 1] = {};
    DWORD count = 0;
    if (!ReadFile(m_hPort, buffer, kReadSize, &count, nullptr)) {
      Close();
      EndProgram(L"The GPS port could not be read while changing to NMEA.\nThis program will be ended.");
    }
    if (ShowsNmea(TextOfRead(buffer, count < kReadSize ? count : kReadSize, false))) return true;
  }
  return false;
}
