// Settings page tests: COM1 leads to a simulated receiver through a device
// that lets a test look at the page at the moment of every write.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "link/gps_port.h"
#include "platform/serial/serial_device.h"
#include "sim/sim_receiver.h"
#include "tests/support/harness.h"

namespace settings_test {

// Called with the bytes of a write before they reach the receiver.
using WriteWatch = std::function<void(std::string_view bytes)>;

class WatchedDevice : public platform::SerialDevice {
 public:
  WatchedDevice(std::unique_ptr<platform::SerialDevice> inner, WriteWatch watch)
      : m_inner(std::move(inner)), m_watch(std::move(watch)) {}
  bool Configure(const DCB& dcb) override { return m_inner->Configure(dcb); }
  int Read(BYTE* buffer, int n, const COMMTIMEOUTS& timeouts) override { return m_inner->Read(buffer, n, timeouts); }
  bool Write(const BYTE* data, int n, const COMMTIMEOUTS& timeouts) override {
    if (m_watch) m_watch(std::string_view(reinterpret_cast<const char*>(data), std::size_t(n)));
    return m_inner->Write(data, n, timeouts);
  }

 private:
  std::unique_ptr<platform::SerialDevice> m_inner;
  WriteWatch m_watch;
};

class SettingsPageTest : public testsupport::GpsViewTest {
 protected:
  void TearDown() override {
    g_gpsPort.Close();
    testsupport::GpsViewTest::TearDown();
  }

  // Opens g_gpsPort on COM1 (the receiver's own 4800 bps).
  void OpenPort(WriteWatch watch = {}) {
    platform::MapPort(1, [rx = rx, watch]() -> std::unique_ptr<platform::SerialDevice> {
      return std::make_unique<WatchedDevice>(rx->OpenDevice(), watch);
    });
    ASSERT_TRUE(g_gpsPort.Open(L"COM1", 4800));
  }

  // The commands the receiver got after the first `skip`.
  std::vector<std::string> CommandsAfter(std::size_t skip) const {
    std::vector<std::string> all = rx->CommandsReceived();
    return {all.begin() + std::ptrdiff_t(std::min(skip, all.size())), all.end()};
  }

  std::shared_ptr<sim::SimReceiver> rx = std::make_shared<sim::SimReceiver>();
};

// The NMEA checksum of a sentence body, worked out here independently.
inline std::string NmeaChecksum(std::string_view body) {
  unsigned value = 0;
  for (char c : body.substr(1)) value ^= static_cast<unsigned char>(c);
  static const char kHex[] = "0123456789ABCDEF";
  return {kHex[value >> 4], kHex[value & 0xF]};
}

}  // namespace settings_test
