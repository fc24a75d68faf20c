// Real serial lines (USB, on-board UART, Bluetooth rfcomm, pseudo-terminals)
// through termios.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <utility>

#include "platform/serial/fd_device.h"

namespace platform {
namespace {

constexpr std::pair<DWORD, speed_t> kSpeeds[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},       {9600, B9600},
    {19200, B19200},   {38400, B38400},   {57600, B57600},     {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

constexpr BYTE kOddParity = 1;
constexpr BYTE kEvenParity = 2;
constexpr BYTE kTwoStopBits = 2;

bool ToSpeed(DWORD rate, speed_t* speed) {
  for (const auto& [bps, code] : kSpeeds) {
    if (bps == rate) {
      *speed = code;
      return true;
    }
  }
  return false;
}

bool ToFraming(const DCB& dcb, tcflag_t* cflag) {
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  if (dcb.ByteSize < 5 || dcb.ByteSize > 8) return false;
  tcflag_t flags = kSizes[dcb.ByteSize - 5];
  if (dcb.Parity == kOddParity) flags |= PARENB | PARODD;
  else if (dcb.Parity == kEvenParity) flags |= PARENB;
  else if (dcb.Parity != NOPARITY) return false;
  if (dcb.StopBits == kTwoStopBits) flags |= CSTOPB;
  else if (dcb.StopBits != ONESTOPBIT) return false;
  if (dcb.fOutxCtsFlow) flags |= CRTSCTS;
  *cflag = flags;
  return true;
}

void SetModemLine(int fd, int line, bool on) {
  // Pseudo-terminals have no modem lines; that is not an error for us.
  (void)::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

class TermiosDevice : public FdDevice {
 public:
  explicit TermiosDevice(int fd) : FdDevice(fd, Kind::Tty) {}
  ~TermiosDevice() override { (void)::ioctl(Fd(), TIOCNXCL); }

  bool Configure(const DCB& dcb) override {
    termios t{};
    speed_t speed{};
    tcflag_t framing{};
    if (!ToSpeed(dcb.BaudRate, &speed) || !ToFraming(dcb, &framing) || ::tcgetattr(Fd(), &t) != 0)
      return false;
    MakeRaw(&t);
    t.c_cflag |= framing;
    if (dcb.fOutX) t.c_iflag |= IXON;
    if (dcb.fInX) t.c_iflag |= IXOFF;
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0) return false;
    if (::tcsetattr(Fd(), TCSANOW, &t) != 0) return false;
    SetModemLine(Fd(), TIOCM_DTR, dcb.fDtrControl != 0);
    SetModemLine(Fd(), TIOCM_RTS, dcb.fRtsControl != 0);
    return true;
  }

  // Raw 8N1 without flow control, at the speed the line already has.
  bool SetRawDefaults() {
    termios t{};
    if (::tcgetattr(Fd(), &t) != 0) return false;
    MakeRaw(&t);
    t.c_cflag |= CS8;
    if (::tcsetattr(Fd(), TCSANOW, &t) != 0) return false;
    SetModemLine(Fd(), TIOCM_DTR, true);
    SetModemLine(Fd(), TIOCM_RTS, true);
    return true;
  }

 private:
  static void MakeRaw(termios* t) {
    ::cfmakeraw(t);
    t->c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t->c_cflag |= CLOCAL | CREAD;
    t->c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    // With VMIN 1 a non-blocking read without data says EAGAIN, so 0 means hang-up.
    t->c_cc[VMIN] = 1;
    t->c_cc[VTIME] = 0;
  }
};

}  // namespace

std::unique_ptr<SerialDevice> OpenTermiosDevice(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // flock also refuses a second open by root, which TIOCEXCL lets through.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !::isatty(fd)) {
    ::close(fd);
    return nullptr;
  }
  (void)::ioctl(fd, TIOCEXCL);
  auto device = std::make_unique<TermiosDevice>(fd);
  if (!device->SetRawDefaults()) return nullptr;
  // A port opens with an empty input queue. A pseudo-terminal keeps what
  // arrived before its last close, and the baud search would read those
  // stale bytes instead of the rate it is trying.
  (void)::tcflush(fd, TCIFLUSH);
  return device;
}

}  // namespace platform
