// The far end of a real pseudo-terminal, standing in for a receiver cable.
#pragma once
#include <string>

namespace linktest {

class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The device path the port opens, e.g. "/dev/pts/3".
  const std::string& DevicePath() const { return m_devicePath; }
  int MasterFd() const { return m_master; }
  // Bytes the port wrote: waits (real time, briefly) until `count` have
  // arrived, then also takes whatever else is queued.
  std::string ReadWritten(std::size_t count);
  // True when no one holds the device side open any more.
  bool DeviceReleased() const;

 private:
  int m_master = -1;
  std::string m_devicePath;
};

// Same check on a bare master descriptor, safe while the process is ending.
bool DeviceReleased(int masterFd);

}  // namespace linktest
