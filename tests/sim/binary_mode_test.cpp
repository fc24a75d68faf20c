// SiRF binary mode of the simulated receiver, the switch back to NMEA, and
// what a port at the wrong baud rate reads.
#include <algorithm>
#include <map>

#include "sim/sim_receiver.h"
#include "tests/sim/port_reader.h"
#include "tests/support/platform_harness.h"

namespace {

using namespace simtest;

// The switch to NMEA at 4800 exactly as the program sends it.
const BYTE kSwitchToNmea4800[34] = {0xA0, 0xA2, 0x00, 0x1A, 0x81, 0x02, 0x01, 0x01, 0x00, 0x01, 0x01, 0x01,
                                    0x05, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01,
                                    0x00, 0x01, 0x00, 0x01, 0x12, 0xC0, 0x01, 0x69, 0xB0, 0xB3};

struct Frames {
  std::vector<std::vector<BYTE>> payloads;
  std::string error;  // empty when every complete frame was well formed
};

// Walks a byte stream frame by frame from its first start sequence; a frame
// cut off by the end of the stream is left out.
Frames Decode(const std::string& stream) {
  Frames frames;
  std::size_t at = stream.find("\xA0\xA2");
  if (at == std::string::npos) {
    frames.error = "no start sequence";
    return frames;
  }
  const auto byte = [&](std::size_t i) { return BYTE(stream[i]); };
  while (at + 4 <= stream.size()) {
    if (byte(at) != 0xA0 || byte(at + 1) != 0xA2) {
      frames.error = "no start sequence at " + std::to_string(at);
      return frames;
    }
    const std::size_t length = std::size_t(byte(at + 2) & 0x7F) << 8 | byte(at + 3);
    if (at + 8 + length > stream.size()) break;
    unsigned sum = 0;
    std::vector<BYTE> payload;
    for (std::size_t i = 0; i < length; ++i) {
      payload.push_back(byte(at + 4 + i));
      sum += payload.back();
    }
    const std::size_t tail = at + 4 + length;
    if ((unsigned(byte(tail)) << 8 | byte(tail + 1)) != (sum & 0x7FFF) || byte(tail + 2) != 0xB0 ||
        byte(tail + 3) != 0xB3) {
      frames.error = "bad checksum or end sequence at " + std::to_string(at);
      return frames;
    }
    frames.payloads.push_back(payload);
    at = tail + 4;
  }
  return frames;
}

class SimBinaryTest : public testsupport::PlatformTest {};

TEST_F(SimBinaryTest, SwitchToBinarySendsOnlyWellFormedFramesAtTheNewRate) {
  sim::SimReceiver receiver;
  auto device = receiver.OpenDevice();
  ReadFor(*device, 1500);
  ASSERT_TRUE(Send(*device, "$PSRF100,0,38400,8,1,0*3C"));
  EXPECT_TRUE(receiver.InBinary());
  EXPECT_EQ(receiver.ReceiverBaud(), 38400u);

  // The text still waiting to go out was cut off by the switch.
  ASSERT_TRUE(device->Configure(AtBaud(38400)));
  const std::string stream = ReadFor(*device, 10000);
  EXPECT_EQ(stream.substr(0, 2), "\xA0\xA2");
  const Frames frames = Decode(stream);
  ASSERT_EQ(frames.error, "");
  std::map<int, int> perId;
  for (const auto& payload : frames.payloads) ++perId[payload[0]];
  EXPECT_GE(perId[2], 9);   // navigation data
  EXPECT_NEAR(perId[2], perId[4], 1);  // tracker data
  for (const auto& payload : frames.payloads) {
    if (payload[0] == 2) {
      EXPECT_EQ(payload.size(), 41u);
    }
    if (payload[0] == 4) {
      EXPECT_EQ(payload.size(), 188u);
    }
  }
  // NMEA commands are not understood in binary.
  ASSERT_TRUE(Send(*device, "$PSRF100,1,4800,8,1,0*0E"));
  EXPECT_TRUE(receiver.InBinary());
}

TEST_F(SimBinaryTest, SwitchMessageReturnsToNmeaAt4800WithItsRates) {
  sim::SimReceiver receiver({.baudRate = 38400, .startInBinary = true});
  auto device = receiver.OpenDevice();
  ASSERT_TRUE(device->Configure(AtBaud(38400)));
  ASSERT_EQ(Decode(ReadFor(*device, 2000)).error, "");

  // Split over two writes, with noise before it.
  const BYTE noise[] = {0x00, 0xA0, 0x13};
  ASSERT_TRUE(device->Write(noise, 3, {}));
  ASSERT_TRUE(device->Write(kSwitchToNmea4800, 10, {}));
  ASSERT_TRUE(device->Write(kSwitchToNmea4800 + 10, 24, {}));
  EXPECT_FALSE(receiver.InBinary());
  EXPECT_EQ(receiver.ReceiverBaud(), 4800u);

  ASSERT_TRUE(device->Configure(AtBaud(4800)));
  ReadFor(*device, 1000);
  const auto lines = Lines(ReadFor(*device, 5000));
  ASSERT_GE(LinesStartingWith(lines, "$GPRMC").size(), 4u);
  // VTG rate 1 in the message; binary data no more.
  EXPECT_GE(LinesStartingWith(lines, "$GPVTG").size(), 4u);
  for (const auto& line : lines) EXPECT_TRUE(HasValidChecksum(line)) << line;
}

TEST_F(SimBinaryTest, DamagedSwitchMessageAndBinaryInNmeaModeAreIgnored) {
  sim::SimReceiver receiver({.baudRate = 38400, .startInBinary = true});
  auto device = receiver.OpenDevice();
  BYTE damaged[34];
  std::copy(std::begin(kSwitchToNmea4800), std::end(kSwitchToNmea4800), damaged);
  damaged[31] ^= 1;  // checksum
  ASSERT_TRUE(device->Write(damaged, 34, {}));
  EXPECT_TRUE(receiver.InBinary());

  sim::SimReceiver nmea;
  auto nmeaDevice = nmea.OpenDevice();
  ASSERT_TRUE(nmeaDevice->Write(kSwitchToNmea4800, 34, {}));
  const auto lines = Lines(ReadFor(*nmeaDevice, 2000));
  EXPECT_EQ(LinesStartingWith(lines, "$GP").size(), lines.size());
  EXPECT_GE(LinesStartingWith(lines, "$GPRMC").size(), 2u);
  EXPECT_TRUE(nmea.CommandsReceived().empty());
  EXPECT_EQ(nmea.BytesReceived().size(), 34u);
}

// A UART at another rate than the sender frames noise: never "$G", never
// the binary start sequence, the same for the same seed.
TEST_F(SimBinaryTest, PortAtAnotherBaudRateReadsGarbageWithoutDollarG) {
  struct Case {
    sim::ReceiverOptions receiver;
    DWORD portBaud;
  };
  const Case cases[] = {
      {{.baudRate = 4800}, 38400},
      {{.baudRate = 4800}, 9600},
      {{.baudRate = 38400, .startInBinary = true}, 4800},
      {{.baudRate = 57600}, 4800},
  };
  for (const auto& c : cases) {
    std::string first;
    for (int run = 0; run < 2; ++run) {
      SetUp();
      sim::SimReceiver receiver(c.receiver);
      auto device = receiver.OpenDevice();
      ASSERT_TRUE(device->Configure(AtBaud(c.portBaud)));
      const std::string stream = ReadFor(*device, 10000);
      EXPECT_GT(stream.size(), 100u) << c.portBaud;
      EXPECT_EQ(stream.find("$G"), std::string::npos);
      EXPECT_EQ(stream.find("\xA0\xA2"), std::string::npos);
      EXPECT_LE(double(stream.size()), 10.0 * c.portBaud / 10.0) << "faster than the port's byte rate";
      if (run == 0) first = stream;
      else EXPECT_EQ(stream, first) << "not deterministic at " << c.portBaud;
    }
  }
}

TEST_F(SimBinaryTest, MatchingThePortRateAgainBringsBackCleanText) {
  sim::SimReceiver receiver;
  auto device = receiver.OpenDevice();
  ASSERT_TRUE(device->Configure(AtBaud(9600)));
  EXPECT_EQ(ReadFor(*device, 3000).find("$G"), std::string::npos);
  ASSERT_TRUE(device->Configure(AtBaud(4800)));
  ReadFor(*device, 1000);
  const auto lines = Lines(ReadFor(*device, 3000));
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) EXPECT_TRUE(HasValidChecksum(line)) << line;
}

}  // namespace
