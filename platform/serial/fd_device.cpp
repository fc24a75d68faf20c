#include "platform/serial/fd_device.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/base/clock.h"
#include "platform/events/waits.h"

namespace platform {
namespace {

constexpr DWORD kReturnAtOnce = std::numeric_limits<DWORD>::max();
// Once the stream runs (input ends reads), how its bytes fall into reads
// makes no difference to the lines: a read then lets a burst gather this
// long between looks rather than the port's short gap. A 1 Hz receiver's
// epoch then costs a few wake-ups, not one for every few bytes.
constexpr Millis kRunningStreamGapMs = 100;

int PollFor(int fd, short events, Millis timeoutMs, short* revents) {
  pollfd p{fd, events, 0};
  const int timeout = int(std::clamp<Millis>(timeoutMs, -1, std::numeric_limits<int>::max()));
  int r;
  do {
    r = ::poll(&p, 1, timeout);
  } while (r < 0 && errno == EINTR);
  *revents = r > 0 ? p.revents : 0;
  return r;
}

}  // namespace

FdDevice::FdDevice(int fd, Kind kind) : m_fd(fd), m_kind(kind), m_beat(kRunningStreamGapMs) {}

FdDevice::~FdDevice() {
  if (m_fd >= 0) ::close(m_fd);
}

int FdDevice::Fail() {
  m_failed = true;
  return -1;
}

int FdDevice::TakeBuffered(BYTE* buffer, int n, BurstBeat::Wait waited) {
  const bool afterGather = waited == BurstBeat::Wait::kGather || waited == BurstBeat::Wait::kNextLook;
  int taken = 0;
  bool drained = false;  // a read found fewer bytes than it had room for
  while (taken < n) {
    if (m_aheadBegin == m_aheadEnd) {
      if (drained) break;
      const ssize_t r = ::read(m_fd, m_ahead.data(), m_ahead.size());
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        // Bytes taken before an end are the caller's now; the end is found
        // again by the next take. The line is opened non-blocking with VMIN 1,
        // so 0 is an end of file: a hung-up tty or a closed connection.
        if (taken > 0 || (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) return taken;
        return Fail();
      }
      m_aheadBegin = 0;
      m_aheadEnd = int(r);
      m_aheadGathered = afterGather;
      drained = std::size_t(r) < m_ahead.size();
      if (InputEndsReads::On()) m_beat.Took(Clock::Now(), std::exchange(waited, BurstBeat::Wait::kNothing));
    }
    const int chunk = std::min(n - taken, m_aheadEnd - m_aheadBegin);
    std::memcpy(buffer + taken, m_ahead.data() + m_aheadBegin, std::size_t(chunk));
    m_aheadBegin += chunk;
    taken += chunk;
  }
  return taken;
}

bool FdDevice::HungUp() {
  short revents = 0;
  if (PollFor(m_fd, POLLIN, 0, &revents) < 0) return true;
  return (revents & (POLLERR | POLLNVAL)) || ((revents & POLLHUP) && !(revents & POLLIN));
}

int FdDevice::Read(BYTE* buffer, int n, const COMMTIMEOUTS& timeouts) {
  if (m_failed) return -1;
  if (n <= 0) return 0;

  const Millis interval = timeouts.ReadIntervalTimeout > 0 && InputEndsReads::On()
                              ? std::max<Millis>(timeouts.ReadIntervalTimeout, kRunningStreamGapMs)
                              : Millis(timeouts.ReadIntervalTimeout);
  const Millis total =
      Millis(timeouts.ReadTotalTimeoutConstant) + Millis(timeouts.ReadTotalTimeoutMultiplier) * n;
  const bool hasTotal = timeouts.ReadTotalTimeoutConstant != 0 || timeouts.ReadTotalTimeoutMultiplier != 0;
  const bool atOnce = interval == kReturnAtOnce && !hasTotal;
  const Millis start = Clock::Now();

  int got = 0;
  Millis lastByte = start;
  BurstBeat::Wait waited = BurstBeat::Wait::kNothing;
  for (;;) {
    const int r = TakeBuffered(buffer + got, n - got, waited);
    if (r < 0) return -1;
    if (r > 0) lastByte = Clock::Now();
    got += r;
    if (got == n || atOnce) return got;
    // Drained at the end of a line that had time to gather: a running
    // stream's reader cuts lines anyway, and waiting for the gap as well
    // would cost a wake-up and hold the epoch's last line back.
    if (r > 0 && m_aheadGathered && InputEndsReads::On() && buffer[got - 1] == '\n') return got;

    if (Clock::IsVirtual() && !m_played) {
      // Never wait for real in virtual time: what is buffered is the answer,
      // and an empty line costs the whole time-out (or the time until the
      // user acts, when input ends reads).
      if (got == 0) {
        if (HungUp()) return Fail();
        const Millis input = InputEndsReadAt();
        Clock::Advance(input >= 0 && input < start + total ? input - start : total);
      }
      return got;
    }

    const Millis now = Clock::Now();
    const Millis deadline = hasTotal ? start + total : std::numeric_limits<Millis>::max();
    const Millis gapEnd = interval > 0 && got > 0 ? lastByte + interval : std::numeric_limits<Millis>::max();
    if (deadline <= now) return got;

    WaitEnd end;
    if (r > 0 && gapEnd < deadline) {
      // Bytes are coming in: rather than wake for each few of them, come back
      // when a gap would end the read. What came meanwhile shows there was
      // none; nothing new means there was.
      end = WaitForLine(std::min(deadline, gapEnd), false);
      waited = BurstBeat::Wait::kGather;
    } else {
      // Nothing came since the last look: wait for the line, until the gap
      // or the whole time-out ends the read. A line that hung up is ready
      // too: the next take finds out. On a steady beat, sleep instead until
      // the next burst is whole.
      const Millis until = std::min(deadline, gapEnd);
      if (until <= now) return got;
      const Millis look = got == 0 && InputEndsReads::On() ? m_beat.NextLook() : -1;
      if (look > now && look < until) {
        end = WaitForLine(look, false);
        waited = BurstBeat::Wait::kNextLook;
      } else {
        end = WaitForLine(until, true);
        waited = BurstBeat::Wait::kLineReady;
      }
    }
    if (end == WaitEnd::kInput) return got;
  }
}

WaitEnd FdDevice::WaitForLine(Millis until, bool forBytes) {
  if (m_played) return m_played(until, forBytes);
  return forBytes ? WaitAlive(until, m_fd, POLLIN) : WaitAlive(until);
}

bool FdDevice::Write(const BYTE* data, int n, const COMMTIMEOUTS& timeouts) {
  if (m_failed) return false;
  // Mended: a line that stops draining gives up after the port's write
  // time-outs (constant + multiplier per byte), as reads do; without them
  // the write waits until the bytes are out.
  const bool hasTotal = timeouts.WriteTotalTimeoutConstant != 0 || timeouts.WriteTotalTimeoutMultiplier != 0;
  const Millis deadline =
      Clock::Now() + Millis(timeouts.WriteTotalTimeoutConstant) + Millis(timeouts.WriteTotalTimeoutMultiplier) * n;
  int done = 0;
  while (done < n) {
    const ssize_t w = m_kind == Kind::Socket
                          ? ::send(m_fd, data + done, std::size_t(n - done), MSG_NOSIGNAL)
                          : ::write(m_fd, data + done, std::size_t(n - done));
    if (w > 0) {
      done += int(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (Clock::IsVirtual()) {
        // Never wait for real in virtual time: a full line costs the whole time-out.
        Clock::WaitUntil(deadline);
        return false;
      }
      if (hasTotal && deadline <= Clock::Now()) return false;
      // A line that failed is ready too: the next write finds out.
      if (WaitAlive(hasTotal ? deadline : std::numeric_limits<Millis>::max(), m_fd, POLLOUT) != WaitEnd::kReady)
        return false;
      continue;
    }
    Fail();
    return false;
  }
  return true;
}

}  // namespace platform
