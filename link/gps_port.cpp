#include "link/gps_port.h"

#include <iterator>
#include <string>

#include "platform/base/init_order.h"
#include "platform/events/waits.h"

namespace {
constexpr DWORD kOpenPauseMs = 3000;
constexpr DWORD kCommandPauseMs = 1000;
constexpr int kBaudRateCount = int(std::size(kBaudRates));
}  // namespace

// Among the receiver state store's strings in the order of construction
// (reception/receiver_state.cpp): the port is closed by its destructor
// before the published date and time go.
GPSVIEW_INIT_ORDER(1013) CGpsPort g_gpsPort;

CGpsPort::CGpsPort() = default;

// Runs at the end of the process, also through exit(): a session still
// running releases its port here.
CGpsPort::~CGpsPort() {
  Close();
  m_portName.Empty();
  m_baudRate = 0;
}

BOOL CGpsPort::Open(const CString& portName, DWORD baudRate) {
  // Mended: opening over an open port closes it first; otherwise the handle
  // would leak and keep the device locked against every later open.
  Close();
  m_portName = portName;
  m_baudRate = baudRate;

  const CString deviceName = m_portName + L":";
  m_hPort = CreateFileW(deviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, INVALID_HANDLE_VALUE);
  if (m_hPort == INVALID_HANDLE_VALUE || !GetCommState(m_hPort, &m_dcb)) {
    Close();
    return FALSE;
  }

  // 8N1, no flow control of either kind, DTR and RTS on while open; the
  // driver's other settings stay as it reported them.
  m_dcb.BaudRate = m_baudRate;
  m_dcb.ByteSize = 8;
  m_dcb.Parity = NOPARITY;
  m_dcb.StopBits = ONESTOPBIT;
  m_dcb.fParity = 1;
  m_dcb.fOutxCtsFlow = 0;
  m_dcb.fOutxDsrFlow = 0;
  m_dcb.fDtrControl = DTR_CONTROL_ENABLE;
  m_dcb.fTXContinueOnXoff = 0;
  m_dcb.fOutX = 0;
  m_dcb.fInX = 0;
  m_dcb.fRtsControl = RTS_CONTROL_ENABLE;
  m_dcb.XonLim = 0;
  m_dcb.XoffLim = 0;
  m_dcb.XoffChar = 0x13;
  m_dcb.EvtChar = 0;
  if (!SetCommState(m_hPort, &m_dcb)) {
    Close();
    return FALSE;
  }

  // A read returns when its bytes are in, after a 20 ms gap, or after
  // 1000 + 15 ms per byte asked for.
  m_timeouts.ReadIntervalTimeout = 20;
  m_timeouts.ReadTotalTimeoutMultiplier = 15;
  m_timeouts.ReadTotalTimeoutConstant = 1000;
  m_timeouts.WriteTotalTimeoutMultiplier = 15;
  m_timeouts.WriteTotalTimeoutConstant = 1000;
  if (!SetCommTimeouts(m_hPort, &m_timeouts)) {
    Close();
    return FALSE;
  }

  // Gives the receiver time to start talking at the new settings.
  Sleep(kOpenPauseMs);
  return TRUE;
}

void CGpsPort::Close() {
  if (m_hPort == INVALID_HANDLE_VALUE) return;
  CloseHandle(m_hPort);
  m_hPort = INVALID_HANDLE_VALUE;
}

BOOL CGpsPort::SendCommand(const CString& command) {
  // Deliberate: three bytes after the text, CR, LF and a zero byte, in one
  // write; the receiver has always been sent the zero byte.
  std::string bytes = command.ToBytes();
  bytes += "\r\n";
  bytes.push_back('\0');
  DWORD written = 0;
  if (!WriteFile(m_hPort, bytes.data(), DWORD(bytes.size()), &written, nullptr)) return FALSE;
  Sleep(kCommandPauseMs);
  return TRUE;
}

void CGpsPort::SetBaudIndex(int index) {
  if (index < 0 || index >= kBaudRateCount) return;
  m_baudRate = kBaudRates[index];
}

int CGpsPort::GetBaudIndex() const {
  for (int i = 0; i < kBaudRateCount; ++i) {
    if (kBaudRates[i] == m_baudRate) return i;
  }
  return 0;
}
