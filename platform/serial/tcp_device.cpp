// "tcp:HOST:PORT": a receiver's NMEA stream shared over the network, read like
// a serial line. The line rate means nothing here, so any rate is accepted.
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/serial/fd_device.h"

namespace platform {
namespace {

constexpr int kConnectTimeoutMs = 5000;

class TcpDevice : public FdDevice {
 public:
  explicit TcpDevice(int fd) : FdDevice(fd, Kind::Socket) {}
  bool Configure(const DCB&) override { return true; }
};

int ConnectNonBlocking(const addrinfo& ai) {
  const int fd = ::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol);
  if (fd < 0) return -1;
  if (::connect(fd, ai.ai_addr, ai.ai_addrlen) == 0) return fd;
  if (errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    if (::poll(&p, 1, kConnectTimeoutMs) == 1 &&
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
      return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

bool SplitTcpAddress(std::string_view text, std::string* host, std::string* port) {
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view h = text.substr(0, colon);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  // Mended: the port is a number from 1 to 65535; the resolver would take
  // 99999 modulo 65536 and connect elsewhere.
  const std::string_view digits = text.substr(colon + 1);
  if (h.empty() || digits.empty() || digits.size() > 5 ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  const long number = std::strtol(std::string(digits).c_str(), nullptr, 10);
  if (number < 1 || number > 65535) return false;
  *host = std::string(h);
  *port = std::to_string(number);
  return true;
}

std::unique_ptr<SerialDevice> OpenTcpDevice(std::string_view hostAndPort) {
  std::string host, port;
  if (!SplitTcpAddress(hostAndPort, &host, &port)) return nullptr;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return nullptr;
  int fd = -1;
  for (const addrinfo* ai = found; ai && fd < 0; ai = ai->ai_next) fd = ConnectNonBlocking(*ai);
  ::freeaddrinfo(found);
  if (fd < 0) return nullptr;
  return std::make_unique<TcpDevice>(fd);
}

SourceScheme TcpSourceScheme() {
  return {.name = "tcp",
          .form = "tcp:HOST:PORT",
          .description = "TCP NMEA source",
          .open = OpenTcpDevice,
          .problem = [](std::string_view hostAndPort) -> std::string {
            std::string host, port;
            if (SplitTcpAddress(hostAndPort, &host, &port)) return {};
            return "tcp: wants HOST:PORT with PORT from 1 to 65535";
          }};
}

}  // namespace platform
