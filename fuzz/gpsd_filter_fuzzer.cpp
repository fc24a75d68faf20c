// The gpsd source's filter: whatever gpsd sends, cut into reads of any size,
// the session gets only whole lines, each ended by CR LF: the receiver's and
// the reports it reads (greeting, fix, sky, error estimates), no other
// report, none longer than gpsd's longest, in the order sent; and every
// read ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/headless.h"
#include "platform/base/clock.h"
#include "platform/serial/gpsd_device.h"

namespace {

constexpr std::size_t kLongestLine = 16384;
constexpr std::string_view kReportsRead[] = {"{\"class\":\"VERSION\"", "{\"class\":\"TPV\"", "{\"class\":\"SKY\"",
                                             "{\"class\":\"GST\""};
constexpr int kReadSize = 50;  // the reception loop's

// gpsd on the other end of the connection: the bytes in pieces of the first
// byte's size, a moment apart; then it goes away.
class FuzzGpsd final : public platform::SerialDevice {
 public:
  FuzzGpsd(std::string_view bytes, std::size_t piece) : m_bytes(bytes), m_piece(piece) {}
  bool Configure(const DCB&) override { return true; }
  bool Write(const BYTE*, int, const COMMTIMEOUTS&) override { return true; }
  int Read(BYTE* buffer, int n, const COMMTIMEOUTS&) override {
    platform::Clock::Advance(1);
    if (m_bytes.empty()) return -1;
    const std::size_t count = std::min({m_piece, std::size_t(n), m_bytes.size()});
    std::copy_n(m_bytes.begin(), count, buffer);
    m_bytes.remove_prefix(count);
    return int(count);
  }

 private:
  std::string_view m_bytes;
  std::size_t m_piece;
};

// The lines gpsd sent that the session must get: not empty, not too long,
// not a report ("{...") unless one it reads, with a CR before the LF
// dropped; the last one only if ended.
std::string Expected(std::string_view sent) {
  std::string lines;
  for (std::size_t end; (end = sent.find('\n')) != std::string_view::npos; sent.remove_prefix(end + 1)) {
    std::string_view line = sent.substr(0, end);
    if (line.size() > kLongestLine) continue;
    if (line.ends_with('\r')) line.remove_suffix(1);
    const bool read = std::any_of(std::begin(kReportsRead), std::end(kReportsRead),
                                  [line](std::string_view report) { return line.starts_with(report); });
    if (!line.empty() && (line.front() != '{' || read)) lines.append(line).append("\r\n");
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzzing::StartHeadless();
  const std::string_view sent(reinterpret_cast<const char*>(data) + 1, size - 1);
  auto device = platform::GpsdStream(std::make_unique<FuzzGpsd>(sent, 1 + data[0] % 64));
  const COMMTIMEOUTS timeouts{20, 15, 1000, 15, 1000};
  std::string received;
  BYTE buffer[kReadSize];
  // Each read takes a piece of the connection or a byte of the lines at
  // least, so gpsd is gone after this many.
  bool gone = false;
  for (std::size_t reads = 0; reads < 4 * size + 4 && !gone; ++reads) {
    const int count = device->Read(buffer, kReadSize, timeouts);
    gone = count < 0;
    if (count > 0) received.append(reinterpret_cast<const char*>(buffer), std::size_t(count));
  }
  if (!gone || received != Expected(sent)) std::abort();
  return 0;
}
