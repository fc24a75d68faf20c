#include "link/sirf_binary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "link/gps_port.h"
#include "platform/base/clock.h"
#include "platform/serial/serial_device.h"
#include "platform/windows/message_box.h"
#include "sim/sim_receiver.h"
#include "tests/link/exit_report.h"
#include "tests/support/harness.h"

namespace {

using platform::Clock;

// SiRF message 129 as the receiver must get it: back to NMEA at 4800 bps
// with GGA, GSA, GSV (every 5 s), RMC and VTG on.
const std::string kExpectedSwitchMessage(
    "\xA0\xA2\x00\x1A"
    "\x81\x02"
    "\x01\x01\x00\x01\x01\x01\x05\x01\x01\x01\x01\x01"
    "\x00\x01\x00\x01\x00\x01\x00\x01\x00\x01"
    "\x12\xC0"
    "\x01\x69\xB0\xB3",
    34);

TEST(SirfBinaryTest, AReadHoldsTheStartOfAMessageAnywhere) {
  struct Case {
    std::string bytes;  // as read; the terminating zero follows
    bool holds;
  };
  const Case cases[] = {
      {"\xA0\xA2", true},
      {"$GPGGA,1\xA0\xA2", true},
      {std::string("\0\0\xA0\xA2", 4), true},  // zero bytes do not end the search
      {"\xA2\xA0", false},
      {std::string("\xA0\0\xA2", 3), false},
      {"xyz\xA0", false},  // the last byte is followed by the terminating zero
      {"", false},
  };
  for (const Case& c : cases) {
    const std::vector<BYTE> read(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(HoldsSirfBinaryStart(read), c.holds) << c.bytes;
  }
}

const std::string kReadFailedBox =
    "box: The GPS port could not be read while changing to NMEA.\nThis program will be ended.\n";

class SwitchToNmeaTest : public testsupport::GpsViewTest {
 protected:
  void TearDown() override {
    g_gpsPort.Close();
    GpsViewTest::TearDown();
  }

  // COM1 leads to `rx`; the time of every open of it is kept, and opens
  // after the first `workingOpens` fail as if the device had gone.
  void Connect(std::shared_ptr<sim::SimReceiver> rx, int workingOpens = 1000) {
    m_openTimes = std::make_shared<std::vector<long long>>();
    platform::MapPort(1, [rx, times = m_openTimes, workingOpens]() -> std::unique_ptr<platform::SerialDevice> {
      times->push_back(Clock::Now());
      if (int(times->size()) > workingOpens) return nullptr;
      return rx->OpenDevice();
    });
  }
  int Opens() const { return int(m_openTimes->size()); }
  // Death tests: the opens go to stderr as the process ends, and so does
  // the text of each message box, answered OK.
  void ReportOpensAtExit() {
    linktest::AtExit().openTimes = m_openTimes.get();
    platform::SetMessageBoxResponder([](const platform::MessageBoxCall& call) {
      std::fprintf(stderr, "box: %s\n", call.text.ToUtf8().c_str());
      return IDOK;
    });
  }

 private:
  std::shared_ptr<std::vector<long long>> m_openTimes;
};

std::shared_ptr<sim::SimReceiver> Receiver(DWORD baud, bool binary) {
  sim::ReceiverOptions options;
  options.baudRate = baud;
  options.startInBinary = binary;
  return std::make_shared<sim::SimReceiver>(options);
}

TEST_F(SwitchToNmeaTest, NmeaAtTheCurrentRateEndsTheSearchWithoutReopening) {
  auto rx = Receiver(4800, false);
  Connect(rx);
  ASSERT_TRUE(g_gpsPort.Open(L"COM1", 4800));
  const auto start = Clock::Now();

  g_gpsPort.SwitchToNmea();

  EXPECT_EQ(rx->BytesReceived(), kExpectedSwitchMessage);
  EXPECT_EQ(g_gpsPort.GetBaudRate(), 4800u);
  EXPECT_TRUE(g_gpsPort.IsOpen());
  EXPECT_EQ(Opens(), 1);
  // The 1000 ms pause, then a few reads of one NMEA second at most.
  EXPECT_GE(Clock::Now() - start, 1000);
  EXPECT_LT(Clock::Now() - start, 1000 + 5 * 1750);
}

TEST_F(SwitchToNmeaTest, FindsTheRateWhereNmeaArrives) {
  const struct {
    DWORD receiverBaud;
    bool binary;
    DWORD portBaud;
    DWORD foundBaud;
    int opens;  // the first open, then one per rate tried
  } cases[] = {
      {38400, true, 38400, 4800, 2},    // switched to 4800: first pass
      {57600, true, 57600, 4800, 2},
      {19200, false, 4800, 19200, 4},   // never heard the message: third pass
  };
  for (const auto& c : cases) {
    auto rx = Receiver(c.receiverBaud, c.binary);
    Connect(rx);
    ASSERT_TRUE(g_gpsPort.Open(L"COM1", c.portBaud));

    g_gpsPort.SwitchToNmea();

    SCOPED_TRACE(c.receiverBaud);
    EXPECT_FALSE(rx->InBinary());
    EXPECT_EQ(g_gpsPort.GetBaudRate(), c.foundBaud);
    EXPECT_EQ(kBaudRates[g_gpsPort.GetBaudIndex()], c.foundBaud);
    EXPECT_TRUE(g_gpsPort.IsOpen());
    EXPECT_EQ(Opens(), c.opens);
    g_gpsPort.Close();
  }
}

TEST_F(SwitchToNmeaTest, FailedWriteReturnsAtOnceWithThePortUnchanged) {
  auto rx = Receiver(38400, true);
  Connect(rx);
  ASSERT_TRUE(g_gpsPort.Open(L"COM1", 38400));
  const HANDLE handle = g_gpsPort.GetHandle();
  rx->Unplug();
  const auto start = Clock::Now();

  g_gpsPort.SwitchToNmea();

  EXPECT_EQ(Clock::Now(), start);
  EXPECT_EQ(g_gpsPort.GetHandle(), handle);
  EXPECT_EQ(g_gpsPort.GetBaudRate(), 38400u);
  EXPECT_EQ(Opens(), 1);
}

TEST_F(SwitchToNmeaTest, SilentReceiverEndsTheProgramAfterTryingEveryRate) {
  sim::ReceiverOptions options;
  options.fault = sim::Fault::Silent;
  Connect(std::make_shared<sim::SimReceiver>(options));
  // Every silent read waits 1000 + 15 x 50 ms. First reopen: 3 s open pause,
  // 1 s, 100 reads, 1 s, 1 s, close, 1 s. Each next: 3 s open pause, 3 s,
  // 10 reads, 1 s, close, 1 s.
  EXPECT_EXIT(
      {
        ReportOpensAtExit();
        if (!g_gpsPort.Open(L"COM1", 4800)) std::_Exit(2);
        g_gpsPort.SwitchToNmea();
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(1),
      "box: The GPS sends no NMEA at any baud rate.\nThis program will be ended.\n"
      "opens=6 at 0,182000,207500,233000,258500,284000\n");
}

TEST_F(SwitchToNmeaTest, PortThatCannotBeReopenedEndsTheProgramAtTheNextRead) {
  Connect(Receiver(38400, true), /*workingOpens=*/1);
  EXPECT_EXIT(
      {
        ReportOpensAtExit();
        if (!g_gpsPort.Open(L"COM1", 9600)) std::_Exit(2);
        g_gpsPort.SwitchToNmea();
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(1), kReadFailedBox + "opens=2 at ");
}

TEST_F(SwitchToNmeaTest, ReadFailureEndsTheProgramWithoutSearchingOn) {
  sim::ReceiverOptions options;
  options.baudRate = 38400;
  options.startInBinary = true;
  options.fault = sim::Fault::Unplugged;
  options.unplugAtMs = 3500;  // after the open's pause and the message
  Connect(std::make_shared<sim::SimReceiver>(options));
  EXPECT_EXIT(
      {
        ReportOpensAtExit();
        if (!g_gpsPort.Open(L"COM1", 38400)) std::_Exit(2);
        g_gpsPort.SwitchToNmea();
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(1), kReadFailedBox + "opens=1 at ");
}

}  // namespace
