// Whatever a port may write to the simulated receiver: command sentences,
// SiRF binary frames and noise, at any of the port's rates, with the receiver
// read between writes so that every answer and line switch is produced.
// The first byte picks the set-up; the rest is cut into lines at line feeds.
// To reach past the checksum checks, a line "$BODY" without "*" gets its
// NMEA checksum and a line starting with 0xA0 is framed as a SiRF message
// when the set-up asks for it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/headless.h"
#include "link/gps_port.h"
#include "platform/base/clock.h"
#include "sim/nmea_text.h"
#include "sim/sim_receiver.h"
#include "sim/sirf_binary.h"

namespace {

std::string Framed(std::string_view line, std::uint8_t setup) {
  if ((setup & 1) && !line.empty() && line[0] == '$' && line.find('*') == std::string_view::npos) {
    return sim::NmeaSentence(line.substr(1));
  }
  if ((setup & 2) && !line.empty() && std::uint8_t(line[0]) == 0xA0) return sim::SirfFrame(line.substr(1));
  return std::string(line) + "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t setup = data[0];
  sim::ReceiverOptions options;
  options.startInBinary = setup & 4;
  options.seed = setup;
  sim::SimReceiver receiver(options);
  auto device = receiver.OpenDevice();
  DCB dcb{};
  dcb.BaudRate = kBaudRates[(setup >> 3) % 5];
  device->Configure(dcb);
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = 20;
  timeouts.ReadTotalTimeoutConstant = 100;
  timeouts.ReadTotalTimeoutMultiplier = 1;

  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  BYTE buffer[256];
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string bytes = Framed(rest.substr(0, end), setup);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    device->Write(reinterpret_cast<const BYTE*>(bytes.data()), int(bytes.size()), {});
    device->Read(buffer, int(sizeof buffer), timeouts);
    platform::Clock::Advance(300);
  }
  return 0;
}
