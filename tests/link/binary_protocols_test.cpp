// Binary protocols named by their framing: three frames in a row that check
// out, never NMEA text or noise.
#include "link/binary_protocols.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/recordings.h"

namespace {

constexpr std::size_t kWaitingBytes = 4096;

const char* Recognise(const std::string& bytes) {
  return RecogniseBinaryProtocol(std::span(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
}

std::string Stream(const std::string& name) {
  std::string data = testsupport::ReadRecording(name);
  while (!data.empty() && data[0] == '#') data.erase(0, data.find('\n') + 1);
  return data;
}

std::string Byte(int value) { return std::string(1, char(value)); }

std::string Stuffed(const std::string& data) {
  std::string out;
  for (const char c : data) out += c == '\x10' ? std::string("\x10\x10", 2) : std::string(1, c);
  return out;
}

// One frame of each protocol, `n` making its content differ.
std::string Garmin(int n) {
  const std::string payload = {char(n), '\x10', 'p'};
  int sum = 0x33 + int(payload.size());
  for (const char c : payload) sum += std::uint8_t(c);
  return "\x10\x33" + Stuffed(Byte(int(payload.size())) + payload + Byte(-sum & 0xFF)) + "\x10\x03";
}
std::string SkyTraq(int n) {
  const std::string payload = {'\xA8', char(n), 'q'};
  return "\xA0\xA1" + Byte(0) + Byte(3) + payload + Byte(0xA8 ^ n ^ 'q') + "\r\n";
}
std::string Zodiac(int n) {
  const int words[] = {0x81FF, 1000 + n, 1, 0};
  int sum = 0;
  std::string frame;
  for (const int word : words) {
    sum += word;
    frame += Byte(word & 0xFF) + Byte(word >> 8);
  }
  return frame + Byte(-sum & 0xFF) + Byte((-sum >> 8) & 0xFF) + std::string("\x05\x00\xFB\xFF", 4);
}
std::string Navcom(int n) { return std::string("\x02\x99\x66\xB1\x06\x00", 6) + Byte(n) + "\x01\x55\x03"; }
std::string SuperStar(int n) { return std::string("\x01\x14\xEB\x02", 4) + Byte(n) + "z" + "\x7F\x01"; }
std::string GeoStar(int n) { return std::string("PSGG\x20\x00\x01\x00", 8) + Byte(n) + "abc" + "wxyz"; }
std::string ITalk(int n) { return "<!" + Byte(n) + std::string(8, '\x11') + ">"; }

TEST(BinaryProtocolsTest, RecordingsAreNamed) {
  EXPECT_STREQ(Recognise(Stream("trimble-lassen_iq.log").substr(0, kWaitingBytes)), "Trimble TSIP");
  EXPECT_STREQ(Recognise(Stream("greis-binary.log").substr(0, kWaitingBytes)), "Javad GREIS");
  EXPECT_STREQ(Recognise(Stream("oncore-m12.log").substr(0, kWaitingBytes)), "Motorola Oncore");
  // As the waiting session reads them: eleven reads, starting anywhere in a frame.
  EXPECT_STREQ(Recognise(Stream("oncore-m12.log").substr(37, 550)), "Motorola Oncore");
  EXPECT_STREQ(Recognise(Stream("greis-binary.log").substr(101, 550)), "Javad GREIS");
  EXPECT_STREQ(Recognise(Stream("trimble-lassen_iq.log").substr(3, 550)), "Trimble TSIP");
}

TEST(BinaryProtocolsTest, ThreeFramesInARowAndNotTwo) {
  const struct {
    const char* name;
    std::function<std::string(int)> frame;
  } protocols[] = {
      {"Garmin binary", Garmin}, {"SkyTraq binary", SkyTraq}, {"Zodiac binary", Zodiac},
      {"NavCom binary", Navcom}, {"SuperStar II", SuperStar}, {"GeoStar binary", GeoStar},
      {"Fastrax iTalk", ITalk},
  };
  for (const auto& p : protocols) {
    const std::string three = "noise" + p.frame(1) + p.frame(2) + p.frame(3) + p.frame(4);
    EXPECT_STREQ(Recognise(three), p.name);
    // Two, or three with a byte between them, are not enough.
    EXPECT_EQ(Recognise(p.frame(1) + p.frame(2)), nullptr) << p.name;
    EXPECT_EQ(Recognise(p.frame(1) + p.frame(2) + "?" + p.frame(3)), nullptr) << p.name;
  }
}

TEST(BinaryProtocolsTest, NmeaAndNoiseAreNone) {
  for (const std::string& name : testsupport::AllRecordings()) {
    const std::string data = Stream(name);
    if (name == "trimble-lassen_iq.log" || name == "greis-binary.log" || name == "oncore-m12.log") continue;
    const char* named = Recognise(data.substr(0, kWaitingBytes));
    EXPECT_EQ(named, nullptr) << name << " taken for " << named;
  }
  // A garbled stream at a wrong baud rate: bytes with their high bit set.
  std::string garbled;
  std::uint32_t x = 1;
  for (int i = 0; i < 4096; ++i) {
    x = x * 1103515245 + 12345;
    garbled += char(0x80 | (x >> 16));
  }
  EXPECT_EQ(Recognise(garbled), nullptr);
  // One lucky TSIP-like frame.
  EXPECT_EQ(Recognise("xx\x10\x41zz\x10\x03yy"), nullptr);
}

}  // namespace
