// Reading capture files as a stream: epochs, text or binary, long lines,
// endless sources and files that cannot be read.
#include "sim/capture_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/capture_replay.h"
#include "tests/sim/port_reader.h"
#include "tests/support/platform_harness.h"
#include "tests/support/recordings.h"

namespace {

namespace fs = std::filesystem;

class CaptureReaderTest : public testsupport::PlatformTest {
 protected:
  std::string File(const std::string& name, const std::string& contents) {
    const std::string path = (fs::path(TempDir()) / name).string();
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }
};

struct Pieces {
  bool binary = false;
  std::vector<std::string> epochs;  // the pieces joined, cut where an epoch starts
};

Pieces ReadAll(const std::string& path) {
  Pieces read;
  auto reader = sim::CaptureReader::Open(path);
  if (!reader) return read;
  read.binary = reader->Binary();
  std::string piece;
  bool startsEpoch = false;
  while (reader->Next(piece, startsEpoch)) {
    if (startsEpoch || read.epochs.empty()) read.epochs.emplace_back();
    read.epochs.back() += piece;
  }
  return read;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string all;
  for (const auto& part : parts) all += part;
  return all;
}

TEST_F(CaptureReaderTest, EpochsEndWhereTheTimeOfAPositionSentenceChanges) {
  const Pieces read = ReadAll(File("epochs.log",
                                   "# header\n# more\n"
                                   "$GPGSV,3,3,12*00\n"
                                   "$GPRMC,095255.810,V*00\n$GPVTG,0.00*00\n\r\n\n"
                                   "$GPGGA,095257.809,x*00\r\n$GPRMC,095257.809,V*00\n"
                                   "$GNGGA,095258.809*00\n$GNGSA,A,1*00\n$GPGSV,1,1*00\n$GNRMC,095258.809*00\n"
                                   "$INGLL,4426.1130,N,07140.5579,W,095259,A*2C\n$INVTG,77.5,T*5B\n"
                                   "$$GNRMC,095300.000,A*11\n\xB5\x62\x01$GNGNS,095300.000,4723.0*00\n"
                                   "x$GPGNS,095301,4723.0*00\n"));
  ASSERT_FALSE(read.binary);
  EXPECT_EQ(read.epochs, (std::vector<std::string>{
                             "$GPGSV,3,3,12*00\r\n$GPRMC,095255.810,V*00\r\n$GPVTG,0.00*00\r\n",
                             "$GPGGA,095257.809,x*00\r\n$GPRMC,095257.809,V*00\r\n",
                             "$GNGGA,095258.809*00\r\n$GNGSA,A,1*00\r\n$GPGSV,1,1*00\r\n$GNRMC,095258.809*00\r\n",
                             "$INGLL,4426.1130,N,07140.5579,W,095259,A*2C\r\n$INVTG,77.5,T*5B\r\n",
                             "$$GNRMC,095300.000,A*11\r\n\xB5\x62\x01$GNGNS,095300.000,4723.0*00\r\n",
                             "x$GPGNS,095301,4723.0*00\r\n"}));
}

// Every recording as the whole-file reading saw it: text lines (CR dropped,
// empty ones skipped) each with CR LF, or the binary bytes as they are.
TEST_F(CaptureReaderTest, EveryRecordingReadsAsAWhole) {
  for (const char* name : {"bu353s4.log", "et-332.log", "haicom-305N.log", "neo-m8n.log", "quectel-l76k-nmea.log",
                           "sirfstarv-nmea.log", "sirfstarv.log", "st-teseo-liv3f.log",
                           "ublox-zed-f9t-ubx_nmea_l5.log"}) {
    SCOPED_TRACE(name);
    std::string data = testsupport::ReadRecording(name);
    while (!data.empty() && data[0] == '#') data.erase(0, data.find('\n') + 1);
    const bool binary = data.find("\xA0\xA2") != std::string::npos && data.find("$G") == std::string::npos;
    std::string expected;
    if (binary) {
      expected = data;
    } else {
      std::istringstream in(data);
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) expected += line + "\r\n";
      }
    }
    const Pieces read = ReadAll(testsupport::RecordingPath(name));
    EXPECT_EQ(read.binary, binary);
    EXPECT_EQ(Joined(read.epochs), expected);
  }
}

TEST_F(CaptureReaderTest, BinaryIsDecidedOnTheFirstBytesAfterTheComments) {
  const std::string far(sim::CaptureReader::kLookAhead, 'x');
  const struct {
    const char* what;
    std::string contents;
    bool binary;
  } cases[] = {
      {"start sequence, no NMEA", "# note\n\xA0\xA2\x00\x02\xB0\xB3", true},
      {"start sequence and NMEA", "\xA0\xA2 $GPGGA,1\n", false},
      {"NMEA only", "$GPGGA,1\n", false},
      {"neither", "hello\n", false},
      {"NMEA only beyond the look-ahead", "\xA0\xA2" + far + "$GPGGA,1\n", true},
      {"start sequence only beyond the look-ahead", far + "\xA0\xA2", false},
  };
  for (const auto& c : cases) {
    const auto reader = sim::CaptureReader::Open(File("case.log", c.contents));
    ASSERT_NE(reader, nullptr) << c.what;
    EXPECT_EQ(reader->Binary(), c.binary) << c.what;
  }
}

TEST_F(CaptureReaderTest, LineLongerThanTheBufferGoesOutAsItComes) {
  // A carriage return right at the cut still ends its line once, with the line feed.
  const std::string longLine(sim::CaptureReader::kLookAhead - 1, 'x');
  const Pieces read = ReadAll(File("long.log", longLine + "\r\n" + "$GPGGA,1*00\n" + longLine + longLine));
  EXPECT_EQ(Joined(read.epochs), longLine + "\r\n$GPGGA,1*00\r\n" + longLine + longLine + "\r\n");
}

// A file of zeros bigger than memory could hold (sparse: it takes no disk):
// the replay plays it at once, as a receiver sending zeros would, holding
// one buffer at a time.
TEST_F(CaptureReaderTest, EndlessZerosPlayWithoutReadingTheWholeFile) {
  const std::string path = (fs::path(TempDir()) / "zeros.log").string();
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t(64) << 30), 0);
  ::close(fd);

  auto replay = sim::OpenCaptureReplay(path, {.fast = true});
  ASSERT_NE(replay, nullptr);
  std::string stream;
  BYTE buffer[50];
  while (stream.size() < 4 * sim::CaptureReader::kLookAhead) {
    ASSERT_EQ(replay->Read(buffer, 50, simtest::PortTimeouts()), 50);
    stream.append(reinterpret_cast<const char*>(buffer), 50);
  }
  EXPECT_EQ(stream, std::string(stream.size(), '\0'));
  EXPECT_FALSE(replay->Played());
}

TEST_F(CaptureReaderTest, FileThatCannotBeReadSaysWhy) {
  std::string why;
  EXPECT_EQ(sim::CaptureReader::Open(TempDir(), &why), nullptr);
  EXPECT_EQ(why, "Is a directory");
  EXPECT_EQ(sim::CaptureReader::Open(TempDir() + "/missing.log", &why), nullptr);
  EXPECT_EQ(why, "No such file or directory");
}

}  // namespace
