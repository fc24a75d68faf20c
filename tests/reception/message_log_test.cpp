// The message log: what a command the receiver took does to it.
#include "reception/message_log.h"

#include <gtest/gtest.h>

#include "link/gps_port.h"
#include "link/sirf_sentences.h"
#include "platform/serial/serial_device.h"
#include "reception/receiver_state.h"
#include "tests/link/pseudo_terminal.h"
#include "tests/support/harness.h"

namespace {

class MessageLogTest : public testsupport::GpsViewTest {
 protected:
  void SetUp() override {
    GpsViewTest::SetUp();
    platform::MapPort(1, pty.DevicePath());
    g_messageLog = L"\r\n$GPRMC,kept";
    g_messageLines = 3;
  }
  void TearDown() override {
    g_gpsPort.Close();
    GpsViewTest::TearDown();
  }

  linktest::PseudoTerminal pty;
};

TEST_F(MessageLogTest, ACommandTheReceiverTookStartsTheLogAgain) {
  ASSERT_TRUE(g_gpsPort.Open(L"COM1", 4800));
  EXPECT_TRUE(SendCommand(sirf::Reset()));
  EXPECT_TRUE(g_messageLog.IsEmpty());
  EXPECT_EQ(g_messageLines, 0u);
  LogLine(L"$GPGGA,after");
  EXPECT_EQ(g_messageLog, CString(L"\r\n$GPGGA,after"));
  EXPECT_EQ(g_messageLines, 1u);
}

TEST_F(MessageLogTest, ACommandThatFailedKeepsTheLog) {
  EXPECT_FALSE(SendCommand(sirf::Reset()));  // the port is closed
  EXPECT_EQ(g_messageLog, CString(L"\r\n$GPRMC,kept"));
  EXPECT_EQ(g_messageLines, 3u);
}

}  // namespace
