// Fault modes of the simulated receiver, its option text, and the "sim"
// source reached through a COM port name.
#include "platform/base/clock.h"
#include "platform/serial/serial.h"
#include "sim/sim_receiver.h"
#include "tests/sim/port_reader.h"
#include "tests/support/platform_harness.h"

namespace {

using namespace simtest;

class SimFaultTest : public testsupport::PlatformTest {};

TEST_F(SimFaultTest, SilentReceiverSendsNothingButTakesCommands) {
  sim::SimReceiver receiver({.fault = sim::Fault::Silent});
  auto device = receiver.OpenDevice();
  ASSERT_TRUE(Send(*device, "$PSRF201,1*39"));
  BYTE buffer[50];
  // Each read gives up after its whole time-out: 1000 + 15 x 50 ms.
  for (int i = 0; i < 3; ++i) {
    const platform::Millis start = platform::Clock::Now();
    EXPECT_EQ(device->Read(buffer, 50, PortTimeouts()), 0);
    EXPECT_EQ(platform::Clock::Now() - start, 1750);
  }
  EXPECT_EQ(receiver.CommandsReceived(), std::vector<std::string>{"$PSRF201,1*39"});
}

TEST_F(SimFaultTest, UnpluggedReceiverFailsReadsWritesAndSettingsFromItsMoment) {
  sim::SimReceiver receiver({.fault = sim::Fault::Unplugged, .unplugAtMs = 5000});
  auto device = receiver.OpenDevice();
  ASSERT_TRUE(device->Configure(AtBaud(4800)));
  const std::string before = ReadFor(*device, 4000);
  EXPECT_FALSE(Lines(before).empty());
  BYTE buffer[50];
  int result = 0;
  // The read that meets the moment ends with what came before it.
  while ((result = device->Read(buffer, 50, PortTimeouts())) >= 0) ASSERT_LT(platform::Clock::Now(), 7000);
  EXPECT_EQ(result, -1);
  EXPECT_GE(platform::Clock::Now(), 5000);
  EXPECT_FALSE(Send(*device, "$PSRF201,1*39"));
  EXPECT_FALSE(device->Configure(AtBaud(4800)));
  EXPECT_TRUE(receiver.CommandsReceived().empty());
  // A new opening meets the same dead line.
  auto again = receiver.OpenDevice();
  EXPECT_EQ(again->Read(buffer, 50, PortTimeouts()), -1);
}

TEST_F(SimFaultTest, UnplugCallCutsTheLineAtOnce) {
  sim::SimReceiver receiver;
  auto device = receiver.OpenDevice();
  ReadFor(*device, 2000);
  receiver.Unplug();
  BYTE buffer[50];
  EXPECT_EQ(device->Read(buffer, 50, PortTimeouts()), -1);
  EXPECT_FALSE(Send(*device, "$PSRF201,1*39"));
}

TEST_F(SimFaultTest, BytesSentWhileNoPortWasOpenAreLost) {
  sim::SimReceiver receiver;
  {
    auto device = receiver.OpenDevice();
    ReadFor(*device, 1500);
  }
  platform::Clock::Advance(5000);
  auto device = receiver.OpenDevice();
  const auto rmc = LinesStartingWith(Lines(ReadFor(*device, 2000)), "$GPRMC");
  ASSERT_FALSE(rmc.empty());
  EXPECT_GE(Fields(rmc.front())[1], "120006.000");
}

TEST_F(SimFaultTest, OptionTextSetsEveryOption) {
  const auto o = sim::ParseReceiverOptions(
      "seed=7,baud=38400,binary,fault=silent,lat=-27.47,lon=153.02,motion=driving,sbas");
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.baudRate, 38400u);
  EXPECT_TRUE(o.startInBinary);
  EXPECT_EQ(o.fault, sim::Fault::Silent);
  EXPECT_DOUBLE_EQ(o.startLatitude, -27.47);
  EXPECT_DOUBLE_EQ(o.startLongitude, 153.02);
  EXPECT_EQ(o.motion, sim::Motion::Driving);
  EXPECT_TRUE(o.sbasOn);

  const auto unplug = sim::ParseReceiverOptions("unplug=5000,motion=standing,ubx");
  EXPECT_TRUE(unplug.ubx);
  EXPECT_FALSE(o.ubx);
  EXPECT_EQ(unplug.fault, sim::Fault::Unplugged);
  EXPECT_EQ(unplug.unplugAtMs, 5000);
  EXPECT_EQ(unplug.motion, sim::Motion::Standing);

  // Bad values keep the defaults; unknown words are ignored.
  const auto bad = sim::ParseReceiverOptions("seed=x,baud=,lat=91,lon=east,motion=flying,colour=red,,");
  const sim::ReceiverOptions defaults;
  EXPECT_EQ(bad.seed, defaults.seed);
  EXPECT_EQ(bad.baudRate, defaults.baudRate);
  EXPECT_EQ(bad.startLatitude, defaults.startLatitude);
  EXPECT_EQ(bad.startLongitude, defaults.startLongitude);
  EXPECT_EQ(bad.motion, defaults.motion);
}

TEST_F(SimFaultTest, UnsupportedBaudFallsBackTo4800) {
  sim::SimReceiver receiver(sim::ParseReceiverOptions("baud=1234"));
  EXPECT_EQ(receiver.ReceiverBaud(), 4800u);
}

// The registered source keeps one receiver across closing and reopening the
// port, as the binary-protocol recovery does.
TEST_F(SimFaultTest, SimSourceBehindComPortKeepsItsStateAcrossOpenings) {
  sim::RegisterSerialSources();
  platform::MapPort(1, "sim:seed=3,baud=38400");
  HANDLE port = CreateFileW(L"COM1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  DCB dcb;
  ASSERT_TRUE(GetCommState(port, &dcb));
  dcb.BaudRate = 38400;
  ASSERT_TRUE(SetCommState(port, &dcb));
  COMMTIMEOUTS timeouts = PortTimeouts();
  ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
  const std::string command = std::string("$PSRF100,0,38400,8,1,0*3C\r\n\0", 28);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(port, command.data(), DWORD(command.size()), &written, nullptr));
  ASSERT_TRUE(CloseHandle(port));

  port = CreateFileW(L"COM1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetCommState(port, &dcb));
  ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
  char buffer[50];
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(port, buffer, 50, &got, nullptr));
  EXPECT_EQ(std::string(buffer, 2), "\xA0\xA2");
  CloseHandle(port);
}

}  // namespace
