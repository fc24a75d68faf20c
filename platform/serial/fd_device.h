// A serial line over a file descriptor (a tty or a socket): reads and writes
// honour the COMMTIMEOUTS rules with poll() on the real clock; on the virtual
// clock they take what is buffered (or what fits) and never wait for real.
#pragma once
#include <array>
#include <functional>

#include "platform/serial/burst_beat.h"
#include "platform/serial/serial_device.h"
#include "platform/events/waits.h"

namespace platform {

class FdDevice : public SerialDevice {
 public:
  enum class Kind { Tty, Socket };
  // Takes ownership of `fd`, which must be non-blocking.
  FdDevice(int fd, Kind kind);
  ~FdDevice() override;

  int Read(BYTE* buffer, int n, const COMMTIMEOUTS& timeouts) override;
  bool Write(const BYTE* data, int n, const COMMTIMEOUTS& timeouts) override;

  // A wait of a read: until `until`, or until the line has bytes (forBytes).
  using LineWait = std::function<WaitEnd(Millis until, bool forBytes)>;
  // Tests: a line whose bytes come at moments of the virtual clock, written
  // as `wait` moves the clock on. Reads then keep the real clock's rules (the
  // gap, a running stream's gather, the burst beat) instead of taking at once
  // what is buffered, so that those rules are tried whatever the machine's load.
  void PlayOnVirtualClock(LineWait wait) { m_played = std::move(wait); }

 protected:
  int Fd() const { return m_fd; }

 private:
  // Takes what is buffered now; -1 when the line is gone. `waited`: what
  // the caller waited for since its last take.
  int TakeBuffered(BYTE* buffer, int n, BurstBeat::Wait waited);
  bool HungUp();
  int Fail();
  WaitEnd WaitForLine(Millis until, bool forBytes);

  int m_fd;
  Kind m_kind;
  bool m_failed = false;
  // Bytes taken from the line but not yet read: the program reads a few
  // dozen bytes at a time, and one system call then serves a whole burst.
  std::array<BYTE, 4096> m_ahead{};
  int m_aheadBegin = 0, m_aheadEnd = 0;
  bool m_aheadGathered = false;  // taken from the line after a burst gathered
  BurstBeat m_beat;
  LineWait m_played;
};

// "HOST:PORT" or "[IPv6]:PORT" with PORT a number from 1 to 65535; false otherwise.
bool SplitTcpAddress(std::string_view text, std::string* host, std::string* port);
std::unique_ptr<SerialDevice> OpenTcpDevice(std::string_view hostAndPort);
// "tcp:HOST:PORT", one of the platform's own source schemes.
SourceScheme TcpSourceScheme();

}  // namespace platform
