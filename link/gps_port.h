// CGpsPort: the one link to the receiver, g_gpsPort. Opens a COM port by name
// at one of five rates, sends framed command sentences, computes sentence
// checksums (checksums.cpp) and recovers a receiver that speaks SiRF binary
// (sirf_binary.cpp).
#pragma once
#include "platform/base/cstring.h"
#include "platform/serial/serial.h"

class CGpsPort {
 public:
  CGpsPort();
  virtual ~CGpsPort();

  BOOL Open(const CString& portName, DWORD baudRate);
  void Close();
  BOOL SendCommand(const CString& command);
  HANDLE GetHandle() const { return m_hPort; }
  bool IsOpen() const { return m_hPort != INVALID_HANDLE_VALUE; }
  DWORD GetBaudRate() const { return m_baudRate; }
  void SetBaudIndex(int index);
  int GetBaudIndex() const;

  CString Checksum(const CString& text) const;
  CString RateChecksum(char messageDigit, char rateDigit) const;

  void SwitchToNmea();

 private:
  // Up to `reads` 50-byte reads; true at the first whose text shows NMEA.
  // A failed read closes the port and ends the program.
  bool ReadsFindNmea(int reads);

  HANDLE m_hPort = INVALID_HANDLE_VALUE;
  DCB m_dcb;
  COMMTIMEOUTS m_timeouts;
  DWORD m_baudRate = 0;
  CString m_portName;
};

extern CGpsPort g_gpsPort;

// The five rates of the Baud list, by index.
constexpr DWORD kBaudRates[5] = {4800, 9600, 19200, 38400, 57600};
