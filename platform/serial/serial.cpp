// The COM handle table: each open port is a device from the port map with its
// settings record and time-outs.
#include "platform/serial/serial.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <vector>

#include "platform/base/init_order.h"
#include "platform/serial/port_map.h"

namespace {

struct OpenPort {
  int comNumber;
  std::unique_ptr<platform::SerialDevice> device;
  DCB dcb;
  COMMTIMEOUTS timeouts;
};

// Outlives g_gpsPort, whose destructor closes its handle during exit().
class PortHandles {
 public:
  HANDLE Add(std::unique_ptr<OpenPort> port) {
    // Slot 0 stays empty: a handle of 0 would look like "no handle" to careless code.
    for (std::size_t i = 1; i < m_slots.size(); ++i) {
      if (!m_slots[i]) {
        m_slots[i] = std::move(port);
        return HANDLE(i);
      }
    }
    if (m_slots.empty()) m_slots.emplace_back();
    m_slots.push_back(std::move(port));
    return HANDLE(m_slots.size() - 1);
  }
  OpenPort* Find(HANDLE handle) {
    if (handle <= 0 || std::size_t(handle) >= m_slots.size()) return nullptr;
    return m_slots[std::size_t(handle)].get();
  }
  bool Remove(HANDLE handle) {
    if (!Find(handle)) return false;
    m_slots[std::size_t(handle)].reset();
    return true;
  }
  bool IsOpen(int comNumber) const {
    for (const auto& slot : m_slots)
      if (slot && slot->comNumber == comNumber) return true;
    return false;
  }

 private:
  std::vector<std::unique_ptr<OpenPort>> m_slots;
};

GPSVIEW_INIT_ORDER(kInitOrderPlatform) PortHandles g_portHandles;

constexpr int kMaxComNumber = 255;

// "COMn:" (letters in any case) -> n; 0 when the name is not a COM port.
int ComNumber(LPCWSTR name) {
  if (!name || std::wcslen(name) < 5) return 0;
  if (std::towupper(name[0]) != L'C' || std::towupper(name[1]) != L'O' || std::towupper(name[2]) != L'M')
    return 0;
  int number = 0;
  const wchar_t* p = name + 3;
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    number = number * 10 + (*p - L'0');
    if (number > kMaxComNumber) return 0;
  }
  if (p == name + 3 || p[0] != L':' || p[1] != L'\0') return 0;
  return number;
}

// What a freshly opened driver reports.
DCB DriverDefaults() {
  DCB dcb;
  dcb.BaudRate = 9600;
  dcb.fBinary = 1;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.XonLim = 2048;
  dcb.XoffLim = 512;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  return dcb;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD shareMode, void* security, DWORD disposition, DWORD flags,
                   HANDLE templateFile) {
  const int com = ComNumber(name);
  if (com == 0 || g_portHandles.IsOpen(com)) return INVALID_HANDLE_VALUE;
  auto device = platform::OpenMappedPort(com);
  if (!device) return INVALID_HANDLE_VALUE;
  return g_portHandles.Add(std::make_unique<OpenPort>(OpenPort{com, std::move(device), DriverDefaults(), {}}));
}

BOOL CloseHandle(HANDLE handle) { return g_portHandles.Remove(handle) ? TRUE : FALSE; }

BOOL ReadFile(HANDLE handle, void* buffer, DWORD count, DWORD* bytesRead, void* overlapped) {
  if (bytesRead) *bytesRead = 0;
  OpenPort* port = g_portHandles.Find(handle);
  if (!port || (!buffer && count > 0)) return FALSE;
  const int n = int(std::min<DWORD>(count, 0x7FFFFFFF));
  const int got = port->device->Read(static_cast<BYTE*>(buffer), n, port->timeouts);
  if (got < 0) return FALSE;
  if (bytesRead) *bytesRead = DWORD(got);
  return TRUE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten, void* overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  OpenPort* port = g_portHandles.Find(handle);
  if (!port || (!buffer && count > 0)) return FALSE;
  if (count > 0 && !port->device->Write(static_cast<const BYTE*>(buffer), int(std::min<DWORD>(count, 0x7FFFFFFF)),
                                      port->timeouts))
    return FALSE;
  if (bytesWritten) *bytesWritten = count;
  return TRUE;
}

BOOL GetCommState(HANDLE handle, DCB* dcb) {
  OpenPort* port = g_portHandles.Find(handle);
  if (!port || !dcb) return FALSE;
  *dcb = port->dcb;
  return TRUE;
}

BOOL SetCommState(HANDLE handle, const DCB* dcb) {
  OpenPort* port = g_portHandles.Find(handle);
  if (!port || !dcb || dcb->BaudRate == 0) return FALSE;
  if (!port->device->Configure(*dcb)) return FALSE;
  port->dcb = *dcb;
  return TRUE;
}

BOOL SetCommTimeouts(HANDLE handle, const COMMTIMEOUTS* timeouts) {
  OpenPort* port = g_portHandles.Find(handle);
  if (!port || !timeouts) return FALSE;
  port->timeouts = *timeouts;
  return TRUE;
}
