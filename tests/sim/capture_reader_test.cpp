// Reading capture files as a stream: epochs, text or binary, long lines,
// endless sources and files that cannot be read.
#include "sim/capture_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/capture_replay.h"
#include "sim/ubx_frames.h"
#include "tests/sim/port_reader.h"
#include "tests/support/platform_harness.h"
#include "tests/support/recordings.h"

namespace {

namespace fs = std::filesystem;

// Writes small capture files into the test's temporary directory and compares what
// sim::CaptureReader makes of them with text worked out by hand or by a second, simpler reading.
// Most cases go through ReadAll, which opens the file, notes whether it counts as binary and joins
// the pieces into epochs. The case with endless zeros goes through sim::OpenCaptureReplay instead,
// because collecting such a file whole could not work.
class CaptureReaderTest : public testsupport::PlatformTest {
 protected:
  std::string File(const std::string& name, const std::string& contents) {
    const std::string path = (fs::path(TempDir()) / name).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file, so the contents are on disk before the path is handed out.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }
};

// The default values are also what ReadAll returns when the file does not open, so a failed open
// shows up as an empty epoch list.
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
    // The first piece opens an epoch even when the reader does not flag it, because back() on an
    // empty vector is undefined. Later unflagged pieces are added to the epoch in progress.
    if (startsEpoch || read.epochs.empty()) read.epochs.emplace_back();
    read.epochs.back() += piece;
  }
  return read;
}

// Removes the epoch cuts, for tests that care about the bytes alone.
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
  const struct {
    const char* name;
    bool binary;
  } recordings[] = {
      {"bu353s4.log", false},         {"et-332.log", false},          {"haicom-305N.log", false},
      {"neo-m8n.log", false},         {"quectel-l76k-nmea.log", false}, {"sirfstarv-nmea.log", false},
      {"st-teseo-liv3f.log", false},  {"humminbird-M37.log", false},  {"sirfstarv.log", true},
      {"ublox-neo-m8t.log", true},    {"ublox-lea-4t.log", true},     {"trimble-lassen_iq.log", true},
      {"greis-binary.log", true},     {"oncore-m12.log", true},
  };
  for (const auto& recording : recordings) {
    SCOPED_TRACE(recording.name);
    std::string data = testsupport::ReadRecording(recording.name);
    while (!data.empty() && data[0] == '#') data.erase(0, data.find('\n') + 1);
    std::string expected;
    if (recording.binary) {
      expected = data;
    } else {
      std::istringstream in(data);
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) expected += line + "\r\n";
      }
    }
    const Pieces read = ReadAll(testsupport::RecordingPath(recording.name));
    EXPECT_EQ(read.binary, recording.binary);
    EXPECT_EQ(Joined(read.epochs), expected);
  }
}

// u-blox frames go out whole: in a binary stream, a new epoch where the time
// of week of a navigation frame changes; among NMEA lines, as they came,
// line feeds and all, the lines around them as before.
TEST_F(CaptureReaderTest, UbxFramesGoOutWholeAndPaceABinaryStream) {
  const struct {
    const char* name;
    std::size_t epochs;
  } ubxOnly[] = {{"ublox-neo-m8t.log", 39}, {"ublox-zed-f9p-hp.log", 29}, {"navisys-gr8013.log", 35},
                 {"ublox-lea-4t.log", 2}};
  for (const auto& recording : ubxOnly) {
    const auto reader = sim::CaptureReader::Open(testsupport::RecordingPath(recording.name));
    ASSERT_TRUE(reader && reader->Binary() && reader->Paced());
    EXPECT_EQ(ReadAll(testsupport::RecordingPath(recording.name)).epochs.size(), recording.epochs) << recording.name;
  }

  const std::string frame = sim::UbxFrame(0x01, 0x04, std::string("\n\n\x00\r\n", 5) + std::string(13, 'z'));
  const Pieces mixed = ReadAll(File("mixed.log", "$GPRMC,1*00\n" + frame + "$GPRMC,2*00\r\n" + frame + frame + "\n"));
  ASSERT_FALSE(mixed.binary);
  EXPECT_EQ(mixed.epochs, (std::vector<std::string>{"$GPRMC,1*00\r\n" + frame, "$GPRMC,2*00\r\n" + frame + frame}));

  // The recording that mixes both: every frame whole, one epoch per RMC.
  std::size_t frames = 0, epochs = 0;
  const auto reader = sim::CaptureReader::Open(testsupport::RecordingPath("ublox-zed-f9t-ubx_nmea_l5.log"));
  std::string piece;
  bool startsEpoch = false;
  while (reader->Next(piece, startsEpoch)) {
    frames += sim::UbxFrameSize(piece) == piece.size();
    epochs += startsEpoch;
  }
  EXPECT_EQ(frames, 83u);
  EXPECT_EQ(epochs + 1, 9u);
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
  // The cast comes before the shift because 64 << 30 does not fit an int; the size is 64 GiB.
  // Zeros contain neither the start sequence nor NMEA, so the file counts as text with one line
  // that does not end.
  ASSERT_EQ(::ftruncate(fd, off_t(64) << 30), 0);
  ::close(fd);

  auto replay = sim::OpenCaptureReplay(path, {.fast = true});
  ASSERT_NE(replay, nullptr);
  std::string stream;
  BYTE buffer[50];
  // Four look-aheads' worth of bytes shows that the replay goes on past its first buffer.
  while (stream.size() < 4 * sim::CaptureReader::kLookAhead) {
    ASSERT_EQ(replay->Read(buffer, 50, simtest::PortTimeouts()), 50);
    stream.append(reinterpret_cast<const char*>(buffer), 50);
  }
  EXPECT_EQ(stream, std::string(stream.size(), '\0'));
  EXPECT_FALSE(replay->Played());
}

TEST_F(CaptureReaderTest, FileThatCannotBeReadSaysWhy) {
  std::string why;
  // A directory has to be refused by Open itself, not by a reader that fails on its first piece.
  EXPECT_EQ(sim::CaptureReader::Open(TempDir(), &why), nullptr);
  EXPECT_EQ(why, "Is a directory");
  // The same string is passed again, so the check after it also shows that the old reason is
  // replaced and not added to.
  EXPECT_EQ(sim::CaptureReader::Open(TempDir() + "/missing.log", &why), nullptr);
  EXPECT_EQ(why, "No such file or directory");
}

}  // namespace
