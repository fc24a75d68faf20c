// Arbitrary bytes from the receiver through the real reception loop of a
// shown GPS Status page: dispatch, decoder, drawing, the binary question and
// the waiting-for-NMEA checks. The first byte sets the read size (1 to 50);
// the session ends when the bytes run out (a failed read). The binary
// question is answered Yes, and the device answers the switch back to NMEA
// with an NMEA line, so the recovery finds its rate at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/headless.h"
#include "link/gps_port.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  g_line = std::make_shared<Line>();
  g_line->readSize = 1 + data[0] % 50;
  g_line->bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  CCnPage& page = fuzzing::ShownPage<CCnPage>(AnswerBox, MapFuzzLine);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(gps_status_dialog::IDC_OPEN, BN_CLICKED));
  if (page.IsRunning() || g_gpsPort.IsOpen()) std::abort();
  return 0;
}
