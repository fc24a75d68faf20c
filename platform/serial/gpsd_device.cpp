// "gpsd" and "gpsd:HOST:PORT": the receiver that gpsd serves, read through
// gpsd. gpsd is asked for its reports and the receiver's NMEA sentences;
// they reach the session line by line with CR LF, as from a serial line:
// the sentences, and of gpsd's JSON reports those the session reads (its
// greeting, fixes, skies and error estimates). The others (devices, raw
// measurements, ...) are left out. gpsd owns the receiver, so nothing is
// written to it: every write fails, and the page that sent shows its
// failure.
#include "platform/serial/gpsd_device.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/base/clock.h"
#include "platform/events/waits.h"
#include "platform/serial/fd_device.h"

namespace platform {
namespace {

constexpr const char* kDefaultGpsd = "localhost:2947";
constexpr char kWatch[] = "?WATCH={\"enable\":true,\"json\":true,\"nmea\":true}\n";
constexpr DWORD kWatchWriteMs = 1000;
// gpsd's longest lines, a SKY of every signal of a receiver of several
// constellations, stay well below this; a longer one is left out rather
// than held.
constexpr std::size_t kMaxLineLength = 16384;
// How each report the session reads begins: gpsd writes "class" first.
constexpr std::string_view kReportsRead[] = {"{\"class\":\"VERSION\"", "{\"class\":\"TPV\"", "{\"class\":\"SKY\"",
                                             "{\"class\":\"GST\""};

bool Passes(std::string_view line) {
  if (line.empty()) return false;
  if (line.front() != '{') return true;
  return std::any_of(std::begin(kReportsRead), std::end(kReportsRead),
                     [line](std::string_view report) { return line.starts_with(report); });
}

class GpsdDevice final : public SerialDevice {
 public:
  explicit GpsdDevice(std::unique_ptr<SerialDevice> connection) : m_connection(std::move(connection)) {}

  // The line rate means nothing here.
  bool Configure(const DCB&) override { return true; }
  bool Write(const BYTE*, int, const COMMTIMEOUTS&) override { return false; }
  int Read(BYTE* buffer, int n, const COMMTIMEOUTS& timeouts) override;

 private:
  // Takes raw bytes from gpsd; the complete lines that pass go to m_ready.
  void Sort(const BYTE* bytes, int count);
  int TakeReady(BYTE* buffer, int n);

  std::unique_ptr<SerialDevice> m_connection;
  std::string m_line;   // gpsd's line so far
  bool m_lineTooLong = false;
  std::string m_ready;  // sentences for the session, with CR LF
};

void GpsdDevice::Sort(const BYTE* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    const char c = char(bytes[i]);
    if (c != '\n') {
      if (m_line.size() < kMaxLineLength) {
        m_line += c;
      } else {
        m_lineTooLong = true;
      }
      continue;
    }
    if (!m_line.empty() && m_line.back() == '\r') m_line.pop_back();
    if (!m_lineTooLong && Passes(m_line)) m_ready += m_line + "\r\n";
    m_line.clear();
    m_lineTooLong = false;
  }
}

int GpsdDevice::TakeReady(BYTE* buffer, int n) {
  const int count = int(std::min<std::size_t>(m_ready.size(), std::size_t(n)));
  std::copy_n(m_ready.begin(), count, buffer);
  m_ready.erase(0, std::size_t(count));
  return count;
}

int GpsdDevice::Read(BYTE* buffer, int n, const COMMTIMEOUTS& timeouts) {
  if (n <= 0) return 0;
  if (!m_ready.empty()) return TakeReady(buffer, n);
  // The reports left out take time but bring nothing: the time-outs count
  // for what passes alone, so a read keeps reading gpsd until its total is
  // up.
  const bool hasTotal = timeouts.ReadTotalTimeoutConstant != 0 || timeouts.ReadTotalTimeoutMultiplier != 0;
  const Millis deadline = Clock::Now() + Millis(timeouts.ReadTotalTimeoutConstant) +
                          Millis(timeouts.ReadTotalTimeoutMultiplier) * n;
  BYTE raw[512];
  for (;;) {
    COMMTIMEOUTS left = timeouts;
    if (hasTotal) {
      left.ReadTotalTimeoutConstant = DWORD(std::max<Millis>(deadline - Clock::Now(), 1));
      left.ReadTotalTimeoutMultiplier = 0;
    }
    const int count = m_connection->Read(raw, int(sizeof raw), left);
    if (count < 0) return -1;  // gpsd went away
    Sort(raw, count);
    if (!m_ready.empty()) return TakeReady(buffer, n);
    // Mended: the time-out holds whatever gpsd sends. A flood of reports
    // brings bytes on every pass, and the read still ends in time, or as
    // soon as the user acts, as on a quiet line.
    const Millis now = Clock::Now();
    if (hasTotal ? now >= deadline : count == 0) return 0;
    const Millis input = InputEndsReadAt();
    if (input >= 0 && input <= now) return 0;
  }
}

std::string_view Address(std::string_view argument) { return argument.empty() ? kDefaultGpsd : argument; }

std::unique_ptr<SerialDevice> OpenGpsdDevice(std::string_view argument) {
  auto connection = OpenTcpDevice(Address(argument));
  if (!connection) return nullptr;
  COMMTIMEOUTS timeouts;
  timeouts.WriteTotalTimeoutConstant = kWatchWriteMs;
  if (!connection->Write(reinterpret_cast<const BYTE*>(kWatch), int(sizeof kWatch - 1), timeouts)) {
    return nullptr;
  }
  return GpsdStream(std::move(connection));
}

}  // namespace

std::unique_ptr<SerialDevice> GpsdStream(std::unique_ptr<SerialDevice> connection) {
  return std::make_unique<GpsdDevice>(std::move(connection));
}

SourceScheme GpsdSourceScheme() {
  return {.name = "gpsd",
          .form = "gpsd[:HOST:PORT]",
          .description = "receiver served by gpsd",
          .open = OpenGpsdDevice,
          .problem = [](std::string_view argument) -> std::string {
            std::string host, port;
            if (argument.empty() || SplitTcpAddress(argument, &host, &port)) return {};
            return "gpsd: wants HOST:PORT with PORT from 1 to 65535, or nothing for localhost:2947";
          },
          .describe = [](std::string_view argument) {
            return "receiver served by gpsd at " + std::string(Address(argument));
          }};
}

}  // namespace platform
