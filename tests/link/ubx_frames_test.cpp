// u-blox UBX frames found in a byte stream read by read.
#include "link/ubx_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/ubx_frames.h"
#include "tests/support/recordings.h"

namespace {

using ubx::FrameSplitter;

// What the splitter made of a stream, read by read: "T:" text and "F:" frames.
struct Split {
  std::vector<std::string> pieces;
  std::string held;
};

std::string AsString(std::span<const BYTE> bytes) { return std::string(bytes.begin(), bytes.end()); }

Split SplitReads(const std::vector<std::string>& reads) {
  FrameSplitter splitter;
  Split split;
  for (const std::string& read : reads) {
    for (const auto& piece : splitter.Take(reinterpret_cast<const BYTE*>(read.data()), read.size())) {
      split.pieces.push_back((piece.isFrame ? "F:" : "T:") + AsString(piece.bytes));
    }
  }
  split.held = AsString(splitter.Held());
  return split;
}

const std::string kDop = sim::UbxFrame(0x01, 0x04, std::string(18, '\x07'));
const std::string kPoll = sim::UbxFrame(0x0A, 0x04, "");

TEST(UbxFramesTest, ChecksumIsFletchersOverClassToPayload) {
  EXPECT_EQ(kPoll, std::string("\xB5\x62\x0A\x04\x00\x00\x0E\x34", 8));  // the MON-VER poll as u-blox gives it
  const BYTE classToPayload[] = {0x0A, 0x04, 0x00, 0x00};
  EXPECT_EQ(ubx::Checksum(classToPayload), (std::array<BYTE, 2>{0x0E, 0x34}));
}

TEST(UbxFramesTest, FramesComeWholeBetweenTheTextAroundThem) {
  std::string badChecksum = kDop;
  badChecksum.back() ^= 1;
  const struct {
    const char* what;
    std::vector<std::string> reads;
    std::vector<std::string> pieces;
    std::string held;
  } cases[] = {
      {"one read", {"$GPGGA\r\n" + kDop + "$GPRMC"}, {"T:$GPGGA\r\n", "F:" + kDop, "T:$GPRMC"}, ""},
      {"frames back to back", {kDop + kPoll}, {"F:" + kDop, "F:" + kPoll}, ""},
      {"split in its header, the text before it goes on at once",
       {"ab" + kDop.substr(0, 3), kDop.substr(3) + "cd"},
       {"T:ab", "F:" + kDop, "T:cd"},
       ""},
      {"a wrong checksum: its bytes are text", {badChecksum + "x"}, {"T:" + badChecksum + "x"}, ""},
      {"sync without its second byte", {"a\xB5", "c"}, {"T:a", "T:\xB5" "c"}, ""},
      {"a frame not yet complete is held", {"a" + kDop.substr(0, 10)}, {"T:a"}, kDop.substr(0, 10)},
      // A frame inside the bytes a failed one held is still found.
      {"a frame inside a false start",
       {std::string("\xB5\x62\x01\x07\x1A\x00", 6) + kDop + std::string(6, 'z')},
       {"T:" + std::string("\xB5\x62\x01\x07\x1A\x00", 6), "F:" + kDop, "T:" + std::string(6, 'z')},
       ""},
  };
  for (const auto& c : cases) {
    const Split split = SplitReads(c.reads);
    EXPECT_EQ(split.pieces, c.pieces) << c.what;
    EXPECT_EQ(split.held, c.held) << c.what;
  }
}

// A header claiming the longest payload holds what follows until that much
// has come; when the checksum fails, every byte goes on as text, in order.
TEST(UbxFramesTest, LongestLengthHoldsTheStreamUntilItFailsAndLosesNothing) {
  const std::string header("\xB5\x62\x01\x07\xFF\xFF", 6);
  std::string stream = header;
  std::vector<std::string> reads = {header};
  for (int i = 0; i < 1400; ++i) {
    reads.push_back("$GPGGA,1,2,3,4*00\r\n" + std::string(31, 'x'));
    stream += reads.back();
  }
  FrameSplitter splitter;
  std::string text;
  std::size_t mostHeld = 0;
  for (const std::string& read : reads) {
    for (const auto& piece : splitter.Take(reinterpret_cast<const BYTE*>(read.data()), read.size())) {
      EXPECT_FALSE(piece.isFrame);
      text += AsString(piece.bytes);
    }
    mostHeld = std::max(mostHeld, splitter.Held().size());
  }
  EXPECT_GT(mostHeld, 65535u + 8 - 50);
  EXPECT_EQ(text + AsString(splitter.Held()), stream);
  EXPECT_TRUE(splitter.Held().empty());
}

// The recording that mixes UBX and NMEA, in reads of every size from 1 to 64
// bytes: each frame comes out whole and every other byte as text, in order.
TEST(UbxFramesTest, MixedRecordingReadsTheSameWhateverTheReads) {
  std::string data = testsupport::ReadRecording("ublox-zed-f9t-ubx_nmea_l5.log");
  while (!data.empty() && data[0] == '#') data.erase(0, data.find('\n') + 1);
  for (std::size_t size = 1; size <= 64; ++size) {
    FrameSplitter splitter;
    std::string joined;
    int frames = 0;
    for (std::size_t at = 0; at < data.size(); at += size) {
      const std::string read = data.substr(at, size);
      for (const auto& piece : splitter.Take(reinterpret_cast<const BYTE*>(read.data()), read.size())) {
        frames += piece.isFrame;
        if (piece.isFrame) {
          EXPECT_EQ(sim::UbxFrameSize(AsString(piece.bytes)), piece.bytes.size());
        }
        joined += AsString(piece.bytes);
      }
    }
    EXPECT_EQ(frames, 83) << size;
    EXPECT_EQ(joined + AsString(splitter.Held()), data) << size;
  }
}

TEST(UbxFramesTest, MessagesAreNamedByClassAndId) {
  EXPECT_EQ(ubx::MessageName(0x01, 0x07), "NAV-PVT");
  EXPECT_EQ(ubx::MessageName(0x02, 0x15), "RXM-RAWX");
  EXPECT_EQ(ubx::MessageName(0x0A, 0x09), "MON-HW");
  EXPECT_EQ(ubx::MessageName(0x01, 0x3F), "NAV-3F");
  EXPECT_EQ(ubx::MessageName(0x2A, 0x01), "2A-01");
}

}  // namespace
