#include "link/gps_port.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <cstdlib>
#include <string>

#include "platform/base/clock.h"
#include "platform/serial/serial_device.h"
#include "tests/link/exit_report.h"
#include "tests/link/pseudo_terminal.h"
#include "tests/support/harness.h"

namespace {

using platform::Clock;

class GpsPortTest : public testsupport::GpsViewTest {
 protected:
  void SetUp() override {
    GpsViewTest::SetUp();
    platform::MapPort(1, pty.DevicePath());
  }
  void TearDown() override {
    g_gpsPort.Close();
    GpsViewTest::TearDown();
  }

  linktest::PseudoTerminal pty;
};

TEST_F(GpsPortTest, OpenConfiguresTheDeviceAndPausesThreeSeconds) {
  const auto start = Clock::Now();
  ASSERT_TRUE(g_gpsPort.Open(L"COM1", 38400));
  EXPECT_EQ(Clock::Now() - start, 3000);
  EXPECT_TRUE(g_gpsPort.IsOpen());
  EXPECT_EQ(g_gpsPort.GetBaudRate(), 38400u);

  // The device side's line settings, as the kernel holds them: 8N1 at the
  // rate, no flow control.
  termios tio{};
  ASSERT_EQ(tcgetattr(pty.MasterFd(), &tio), 0);
  EXPECT_EQ(cfgetospeed(&tio), speed_t(B38400));
  EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
}

TEST_F(GpsPortTest, SendCommandWritesTextCrLfAndZeroByteThenPauses) {
  ASSERT_TRUE(g_gpsPort.Open(L"COM1", 4800));
  for (const wchar_t* command : {L"$PSRF203,E*4F", L"$PSRF101,0,0,0,0,0,0,12,8*1c", L""}) {
    const std::string text = CString(command).ToBytes();
    const auto start = Clock::Now();
    EXPECT_TRUE(g_gpsPort.SendCommand(command));
    EXPECT_EQ(Clock::Now() - start, 1000);
    EXPECT_EQ(pty.ReadWritten(text.size() + 3), text + std::string("\r\n\0", 3)) << text;
  }
}

TEST_F(GpsPortTest, SendOnClosedPortFailsWithoutPause) {
  const auto start = Clock::Now();
  EXPECT_FALSE(g_gpsPort.IsOpen());
  EXPECT_FALSE(g_gpsPort.SendCommand(L"$PSRF101,0,0,0,0,0,0,12,8*1c"));
  EXPECT_EQ(Clock::Now(), start);
}

TEST_F(GpsPortTest, FailedOpenLeavesThePortClosedWithTheRequestedRate) {
  platform::MapPort(3, "/dev/no-such-receiver");
  CGpsPort holder;  // another owner of COM1: the device is exclusive
  ASSERT_TRUE(holder.Open(L"COM1", 4800));

  for (const wchar_t* name : {L"COM2", L"COM3", L"COM1"}) {
    const auto start = Clock::Now();
    EXPECT_FALSE(g_gpsPort.Open(name, 19200)) << CString(name).ToUtf8();
    EXPECT_FALSE(g_gpsPort.IsOpen());
    EXPECT_EQ(g_gpsPort.GetBaudRate(), 19200u);
    EXPECT_EQ(Clock::Now(), start);
  }

  holder.Close();
  EXPECT_TRUE(g_gpsPort.Open(L"COM1", 9600)) << "closing releases the device";
}

TEST_F(GpsPortTest, CloseReleasesTheDeviceAndIsHarmlessTwice) {
  ASSERT_TRUE(g_gpsPort.Open(L"COM1", 4800));
  ASSERT_FALSE(pty.DeviceReleased());

  g_gpsPort.Close();
  EXPECT_TRUE(pty.DeviceReleased());
  g_gpsPort.Close();
  EXPECT_FALSE(g_gpsPort.IsOpen());
  EXPECT_EQ(g_gpsPort.GetBaudRate(), 4800u);
  EXPECT_TRUE(g_gpsPort.Open(L"COM1", 4800));
}

TEST_F(GpsPortTest, DestructorReleasesAnOpenPort) {
  {
    CGpsPort port;
    ASSERT_TRUE(port.Open(L"COM1", 57600));
    ASSERT_FALSE(pty.DeviceReleased());
  }
  EXPECT_TRUE(pty.DeviceReleased());
}

TEST_F(GpsPortTest, ExitWithAnOpenPortReleasesItThroughTheProcessWidePort) {
  EXPECT_EXIT(
      {
        if (!g_gpsPort.Open(L"COM1", 4800) || pty.DeviceReleased()) std::_Exit(2);
        linktest::AtExit().masterFd = pty.MasterFd();
        std::exit(1);
      },
      ::testing::ExitedWithCode(1), "device released");
}

using BaudIndexTest = testsupport::GpsViewTest;

TEST_F(BaudIndexTest, SetBaudIndexTakesOnlyTheFiveListIndexes) {
  CGpsPort port;
  const struct {
    int index;
    DWORD rateAfter;
  } steps[] = {{3, 38400}, {-1, 38400}, {5, 38400}, {7, 38400}, {0, 4800}, {1, 9600},
               {2, 19200}, {4, 57600}, {-1, 57600}};
  for (const auto& step : steps) {
    port.SetBaudIndex(step.index);
    EXPECT_EQ(port.GetBaudRate(), step.rateAfter) << "index " << step.index;
  }
}

TEST_F(BaudIndexTest, GetBaudIndexMapsEveryOtherRateToZero) {
  const struct {
    DWORD rate;
    int index;
  } cases[] = {{4800, 0}, {9600, 1}, {19200, 2}, {38400, 3}, {57600, 4},
               {0, 0},    {2400, 0}, {115200, 0}, {9601, 0}};
  for (const auto& c : cases) {
    CGpsPort port;
    // A failed open keeps the requested rate: a way to hold any rate.
    port.Open(L"COM9", c.rate);
    EXPECT_EQ(port.GetBaudIndex(), c.index) << "rate " << c.rate;
  }
  EXPECT_EQ(CGpsPort().GetBaudIndex(), 0);
}

}  // namespace
