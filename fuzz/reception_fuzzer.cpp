// Arbitrary bytes from the receiver through the real reception loop of a
// shown GPS Status page: dispatch, decoders (NMEA and UBX), drawing, the
// binary question and the waiting-for-NMEA checks. The first byte sets the
// read size (1 to 50); from 128 on it also makes the u-blox frames whole:
// each run from a 0xB5 0x62 to the next is one frame, of the class and id
// after the sync, whose payload is the run's bytes after the two of its
// length, less its last two (the checksum), length and checksum written
// anew, so that mutations reach the UBX decoders instead of failing the
// checksum. The session ends when the bytes run out (a failed read). The
// binary question is answered Yes, and the device answers the switch back to
// NMEA with an NMEA line, so the recovery finds its rate at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/headless.h"
#include "link/gps_port.h"
#include "link/ubx_frames.h"
#include "pages/status/cn_page.h"
#include "platform/base/clock.h"
#include "platform/serial/serial_device.h"
#include "resources/resource.h"

namespace {

struct Line {
  std::string bytes;
  std::size_t next = 0;
  int readSize = 50;
};

class FuzzDevice : public platform::SerialDevice {
 public:
  explicit FuzzDevice(std::shared_ptr<Line> line) : m_line(std::move(line)) {}
  bool Configure(const DCB&) override { return true; }
  bool Write(const BYTE*, int, const COMMTIMEOUTS&) override {
    m_line->bytes.insert(m_line->next, "$GPTXT,answer\r\n");
    return true;
  }
  int Read(BYTE* buffer, int n, const COMMTIMEOUTS&) override {
    Line& line = *m_line;
    if (line.next >= line.bytes.size()) return -1;
    const std::size_t count = std::min({std::size_t(n), std::size_t(line.readSize), line.bytes.size() - line.next});
    line.bytes.copy(reinterpret_cast<char*>(buffer), count, line.next);
    line.next += count;
    platform::Clock::Advance(20);
    return int(count);
  }

 private:
  std::shared_ptr<Line> m_line;
};

std::shared_ptr<Line> g_line;

int AnswerBox(const platform::MessageBoxCall& call) {
  if (call.text.Find(L"SiRF Binary") >= 0) return IDYES;
  return (call.type & MB_YESNO) == MB_YESNO ? IDNO : IDOK;
}

void MapFuzzLine() {
  platform::MapPort(1, [] { return std::make_unique<FuzzDevice>(g_line); });
}

std::string WholeFrames(std::string_view input) {
  constexpr std::string_view kSync = "\xB5\x62";
  std::size_t at = input.find(kSync);
  std::string stream(input.substr(0, at));
  while (at != std::string_view::npos) {
    const std::size_t next = input.find(kSync, at + 2);
    const std::string_view run = input.substr(at + 2, next == std::string_view::npos ? next : next - at - 2);
    const std::string_view head = run.substr(0, 2);
    const std::string_view payload = run.size() > 6 ? run.substr(4, run.size() - 6) : std::string_view();
    std::string frame = std::string(head) + std::string(2 - head.size(), '\0');
    frame += {char(payload.size() & 0xFF), char(payload.size() >> 8)};
    frame += payload;
    const auto sum = ubx::Checksum(std::span(reinterpret_cast<const BYTE*>(frame.data()), frame.size()));
    stream += std::string(kSync) + frame + char(sum[0]) + char(sum[1]);
    at = next;
  }
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  g_line = std::make_shared<Line>();
  g_line->readSize = 1 + data[0] % 50;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  g_line->bytes = data[0] >= 128 ? WholeFrames(input) : std::string(input);
  CCnPage& page = fuzzing::ShownPage<CCnPage>(AnswerBox, MapFuzzLine);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(gps_status_dialog::IDC_OPEN, BN_CLICKED));
  if (page.IsRunning() || g_gpsPort.IsOpen()) std::abort();
  return 0;
}
