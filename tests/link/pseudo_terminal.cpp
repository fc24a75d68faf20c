#include "tests/link/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

namespace linktest {

PseudoTerminal::PseudoTerminal() {
  m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  m_devicePath = ptsname(m_master);
}

PseudoTerminal::~PseudoTerminal() {
  if (m_master >= 0) close(m_master);
}

std::string PseudoTerminal::ReadWritten(std::size_t count) {
  std::string bytes;
  // Bytes still expected are waited for as long as a loaded machine (a
  // sanitizer build beside other work) can take between two commands; a
  // correct run never waits that long. After the expected count, a short look
  // for stray extra bytes.
  constexpr int kWaitMs = 30000;
  while (true) {
    pollfd p{m_master, POLLIN, 0};
    const int timeout = bytes.size() < count ? kWaitMs : 20;
    if (poll(&p, 1, timeout) <= 0 || !(p.revents & POLLIN)) break;
    char buffer[256];
    const ssize_t n = read(m_master, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, std::size_t(n));
  }
  return bytes;
}

bool PseudoTerminal::DeviceReleased() const { return linktest::DeviceReleased(m_master); }

bool DeviceReleased(int masterFd) {
  pollfd p{masterFd, 0, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
}

}  // namespace linktest
