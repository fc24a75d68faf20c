#include "sim/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/base/clock.h"

namespace sim {
namespace {

constexpr int kStepMs = 5;
// Output the other end does not read is kept up to this much, then the
// oldest goes, as a real receiver's transmitter does not wait.
constexpr std::size_t kMaxUnsent = 16384;

struct SpeedEntry {
  speed_t code;
  std::uint32_t baud;
};
constexpr SpeedEntry kSpeeds[] = {{B1200, 1200},   {B2400, 2400},   {B4800, 4800},   {B9600, 9600},
                                  {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};

std::uint32_t BaudOf(speed_t code) {
  for (const auto& entry : kSpeeds)
    if (entry.code == code) return entry.baud;
  return 0;
}

speed_t CodeOf(std::uint32_t baud) {
  for (const auto& entry : kSpeeds)
    if (entry.baud == baud) return entry.code;
  return B4800;
}

}  // namespace

PtyServer::PtyServer(std::unique_ptr<TimedSource> source) : m_source(std::move(source)) {}

PtyServer::~PtyServer() {
  if (m_master >= 0) ::close(m_master);
}

bool PtyServer::Open(std::uint32_t baud) {
  m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return false;
  const char* name = ::ptsname(m_master);
  if (!name) return false;
  m_devicePath = name;
  // The terminal settings are shared by both ends: raw, so CR LF and the
  // binary protocol pass unchanged.
  termios settings{};
  if (::tcgetattr(m_master, &settings) != 0) return false;
  ::cfmakeraw(&settings);
  ::cfsetspeed(&settings, CodeOf(baud));
  if (::tcsetattr(m_master, TCSANOW, &settings) != 0) return false;
  // Opening and closing the other end once makes the master report a hang-up
  // until a real peer opens it, so nothing is queued for no one.
  const int peer = ::open(name, O_RDWR | O_NOCTTY);
  if (peer >= 0) ::close(peer);
  FollowPeerBaud();
  return true;
}

void PtyServer::PassCommands() {
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(m_master, buffer, sizeof buffer);
    if (n <= 0) return;
    m_source->Write(reinterpret_cast<const BYTE*>(buffer), int(n), COMMTIMEOUTS{});
  }
}

void PtyServer::FollowPeerBaud() {
  termios settings{};
  if (::tcgetattr(m_master, &settings) != 0) return;
  const std::uint32_t baud = BaudOf(::cfgetospeed(&settings));
  if (baud == 0 || baud == m_peerBaud) return;
  m_peerBaud = baud;
  DCB dcb;
  dcb.BaudRate = baud;
  dcb.ByteSize = 8;
  m_source->Configure(dcb);
}

bool PtyServer::PassOutput(bool peerPresent) {
  BYTE buffer[512];
  // Bounded, so a source that never runs dry cannot hold the loop.
  for (std::size_t taken = 0; taken < kMaxUnsent; taken += sizeof buffer) {
    const int n = m_source->ReadArrived(buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) break;
    // Nobody listening: the bytes are lost, as on an unplugged cable.
    if (peerPresent) m_unsent.append(reinterpret_cast<const char*>(buffer), std::size_t(n));
  }
  if (m_unsent.size() > kMaxUnsent) m_unsent.erase(0, m_unsent.size() - kMaxUnsent);
  if (!peerPresent) {
    m_unsent.clear();
    return true;
  }
  while (!m_unsent.empty()) {
    const ssize_t n = ::write(m_master, m_unsent.data(), m_unsent.size());
    if (n <= 0) break;
    m_unsent.erase(0, std::size_t(n));
  }
  return true;
}

bool PtyServer::Serve(int hangupGraceMs) {
  bool everPresent = false;
  platform::Millis goneSince = -1;
  for (;;) {
    pollfd poller{m_master, POLLIN, 0};
    ::poll(&poller, 1, kStepMs);
    // POLLHUP: no one holds the other end open. It is reported at once, so
    // pause instead of spinning.
    const bool present = !(poller.revents & POLLHUP);
    if (present) {
      everPresent = true;
      goneSince = -1;
      FollowPeerBaud();
      PassCommands();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
      if (everPresent && goneSince < 0) goneSince = platform::Clock::Now();
      if (goneSince >= 0 && platform::Clock::Now() - goneSince >= hangupGraceMs) return true;
    }
    if (!PassOutput(present)) return false;
  }
}

}  // namespace sim
