// Replaying the receiver recordings through a port.
#include <sstream>

#include "platform/serial/serial.h"
#include "sim/capture_replay.h"
#include "sim/sim_receiver.h"
#include "tests/sim/port_reader.h"
#include "tests/support/platform_harness.h"
#include "tests/support/recordings.h"

namespace {

using namespace simtest;

using testsupport::RecordingPath;

// The recorded stream: the file without its leading "#" lines.
std::string Recorded(const std::string& name) {
  // Only "#" lines at the very start are dropped; one further down stays part of the expected
  // stream.
  std::string data = testsupport::ReadRecording(name);
  while (!data.empty() && data[0] == '#') data.erase(0, data.find('\n') + 1);
  return data;
}

// Splits at the line feed alone, so a carriage return in the file would stay in the line.
// Comparing with Lines(), which cuts at CR LF, therefore needs recordings that end their lines
// with a bare line feed.
std::vector<std::string> LfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The tests take Clock::Now() as the time since their start, so they rely on the fixture starting
// each of them at zero.
class ReplayTest : public testsupport::PlatformTest {};

TEST_F(ReplayTest, NmeaCaptureComesLineForLineWithCrLfOneEpochASecond) {
  const std::string name = "bu353s4.log";
  const std::string path = RecordingPath(name);
  auto device = sim::OpenCaptureReplay(path, {});
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->Configure(AtBaud(4800)));
  std::string stream;
  std::vector<std::pair<platform::Millis, std::string>> ggaArrivals;
  BYTE buffer[50];
  int n = 0;
  while ((n = device->Read(buffer, 50, PortTimeouts())) > 0) {
    const std::size_t before = stream.size();
    stream.append(reinterpret_cast<const char*>(buffer), std::size_t(n));
    // A tag can be split over two reads, so the search starts 5 bytes before the new data. With 50
    // bytes already there it starts at 45: a tag at 45 ends with the first new byte, while one at
    // 44 was complete before and is not counted twice.
    for (std::size_t at = stream.find("$GPGGA", before >= 6 ? before - 5 : 0); at != std::string::npos && at < stream.size();
         at = stream.find("$GPGGA", at + 1))
      ggaArrivals.emplace_back(platform::Clock::Now(), stream.substr(at, 17));
  }
  EXPECT_EQ(n, 0) << "the replay goes quiet at the end";
  // Lines() starts at the first "$" and drops an unfinished last line, so equality also shows that
  // the stream ends with a complete line.
  EXPECT_EQ(Lines(stream), LfLines(Recorded(name)));
  EXPECT_EQ(stream.size(), Recorded(name).size() + LfLines(Recorded(name)).size());  // every LF gained a CR
  // Epochs (each begins with GGA here) a second apart.
  ASSERT_GT(ggaArrivals.size(), 10u);
  // An arrival is noted only when its read returns. At 4800 bit/s and ten bits a byte, 50 bytes
  // take about 104 ms, so the noted time can be late by up to that much, which the tolerance of
  // 120 ms covers.
  for (std::size_t i = 1; i < ggaArrivals.size(); ++i)
    EXPECT_NEAR(double(ggaArrivals[i].first - ggaArrivals[i - 1].first), 1000.0, 120.0) << ggaArrivals[i].second;
}

TEST_F(ReplayTest, BinaryCaptureComesByteForByteAtTheLineRate) {
  const std::string name = "sirfstarv.log";
  const std::string path = RecordingPath(name);
  auto device = sim::OpenCaptureReplay(path, {});
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->Configure(AtBaud(38400)));
  const std::string recorded = Recorded(name);
  std::string stream;
  BYTE buffer[50];
  // The read that returns 0 and ends the loop first waits out its whole time-out, 1000 + 15 x 50 =
  // 1750 ms, which is why the expected time below includes that amount.
  int n = 0;
  while ((n = device->Read(buffer, 50, PortTimeouts())) > 0) stream.append(reinterpret_cast<const char*>(buffer), std::size_t(n));
  EXPECT_EQ(stream, recorded);
  // 3840 bytes a second at 38400 bit/s, then one idle read at the end.
  EXPECT_NEAR(double(platform::Clock::Now()), double(recorded.size()) / 3.84 + 1750.0, 50.0);
}

TEST_F(ReplayTest, FastLoopRepeatsTheCaptureWithoutWaiting) {
  const std::string name = "et-332.log";
  const std::string path = RecordingPath(name);
  auto device = sim::OpenCaptureReplay(path, {.loop = true, .fast = true});
  ASSERT_NE(device, nullptr);
  // The length of one pass as sent: the file plus one carriage return for each line.
  const std::size_t size = Recorded(name).size() + LfLines(Recorded(name)).size();
  std::string stream;
  BYTE buffer[50];
  // The extra 100 bytes carry the reading past the second pass into a third, so both compared
  // passes are complete.
  while (stream.size() < 2 * size + 100) {
    // Every read must be full, also the one that runs over the seam between two passes.
    ASSERT_EQ(device->Read(buffer, 50, PortTimeouts()), 50);
    stream.append(reinterpret_cast<const char*>(buffer), 50);
  }
  // The virtual clock has not moved, so no read waited for the line rate or for an epoch.
  EXPECT_EQ(platform::Clock::Now(), 0);
  EXPECT_EQ(stream.substr(0, size), stream.substr(size, size));
  EXPECT_EQ(Lines(stream.substr(0, size)), LfLines(Recorded(name)));
}

TEST_F(ReplayTest, ReplaySourceOpensThroughAComPortAndAcceptsWrites) {
  // Makes the "replay:" and "sim:" sources known before a port mapped to one of them is opened.
  sim::RegisterSerialSources();
  platform::MapPort(2, "replay:" + RecordingPath("haicom-305N.log") + ",fast");
  const HANDLE port = CreateFileW(L"COM2:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  COMMTIMEOUTS timeouts = PortTimeouts();
  ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
  DWORD written = 0;
  // 13 characters, CR, LF and the zero that ends the literal make the 16 bytes.
  ASSERT_TRUE(WriteFile(port, "$PSRF201,1*39\r\n", 16, &written, nullptr));
  char buffer[50];
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(port, buffer, 50, &got, nullptr));
  // The raw file can be compared directly as long as no line ends within the first 50 bytes, since
  // a carriage return would be added there. The write before it must not disturb the stream.
  EXPECT_EQ(std::string(buffer, got), Recorded("haicom-305N.log").substr(0, 50));
  CloseHandle(port);

  // A missing file has to show when the port is opened, not at the first read.
  platform::MapPort(3, "replay:/no/such/file.log");
  EXPECT_EQ(CreateFileW(L"COM3:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0),
            INVALID_HANDLE_VALUE);
}

}  // namespace
