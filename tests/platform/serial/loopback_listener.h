// A TCP socket on 127.0.0.1 at a port the system picks, standing in for the
// far end of a network source (a server sharing NMEA, gpsd).
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class LoopbackListener {
 public:
  // Bound, not yet listening: a connection to Port() is refused until Listen().
  LoopbackListener() : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      Close();
      return;
    }
    m_port = ntohs(address.sin_port);
  }
  ~LoopbackListener() { Close(); }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  // 0 when no socket could be had.
  int Port() const { return m_port; }
  bool Listen() { return m_fd >= 0 && listen(m_fd, 4) == 0; }
  // The next connection, or -1.
  int Accept() { return m_fd < 0 ? -1 : accept(m_fd, nullptr, nullptr); }
  // The next connection within `timeoutMs`, or -1.
  int Accept(int timeoutMs) {
    pollfd p{m_fd, POLLIN, 0};
    return m_fd >= 0 && poll(&p, 1, timeoutMs) == 1 ? Accept() : -1;
  }
  // Nothing listens on the port any more.
  void Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd;
  int m_port = 0;
};
