// The gpsd source against a stand-in gpsd on a local socket: the request it
// makes, the sentences and reports it passes on, the reports it leaves out,
// its refusal to send, and gpsd missing or going away.
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/base/clock.h"
#include "platform/events/scheduled_input.h"
#include "platform/events/waits.h"
#include "platform/serial/gpsd_device.h"
#include "platform/serial/serial_device.h"
#include "tests/platform/serial/loopback_listener.h"
#include "tests/support/platform_harness.h"

namespace {

class GpsdSourceTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_NE(m_listener.Port(), 0);
    m_source = "gpsd:127.0.0.1:" + std::to_string(m_listener.Port());
  }
  void TearDown() override {
    if (m_peer >= 0) close(m_peer);
    PlatformTest::TearDown();
  }

  // Opens COM1 on the stand-in, which takes the connection.
  HANDLE Open() {
    EXPECT_TRUE(m_listener.Listen());
    platform::MapPort(1, m_source);
    const HANDLE handle = CreateFileW(L"COM1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
    m_peer = m_listener.Accept();
    const COMMTIMEOUTS timeouts{20, 15, 1000, 15, 1000};
    EXPECT_TRUE(SetCommTimeouts(handle, &timeouts));
    return handle;
  }
  void Say(const std::string& text) { ASSERT_EQ(send(m_peer, text.data(), text.size(), 0), ssize_t(text.size())); }
  // What the source wrote to gpsd so far.
  std::string Heard() {
    char buffer[256];
    const ssize_t n = recv(m_peer, buffer, sizeof buffer, MSG_DONTWAIT);
    return n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
  }

  LoopbackListener m_listener;
  int m_peer = -1;
  std::string m_source;
};

std::string ReadAll(HANDLE handle, int reads) {
  std::string received;
  char buffer[50];
  DWORD got = 0;
  for (int i = 0; i < reads && ReadFile(handle, buffer, sizeof buffer, &got, nullptr); ++i) received.append(buffer, got);
  return received;
}

TEST_F(GpsdSourceTest, AsksForReportsAndSentencesAndPassesOnWhatTheSessionReadsWithCrLf) {
  const HANDLE handle = Open();
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Heard(), "?WATCH={\"enable\":true,\"json\":true,\"nmea\":true}\n");

  Say("{\"class\":\"VERSION\",\"release\":\"3.22\"}\r\n"
      "{\"class\":\"DEVICES\",\"devices\":[{\"path\":\"/dev/pts/3\"}]}\n"
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n"  // a bare line feed
      "{\"class\":\"WATCH\",\"enable\":true,\"nmea\":true}\r\n"
      "{\"class\":\"TPV\",\"mode\":3}\n"
      "{\"class\":\"RAW\",\"rawdata\":[]}\r\n"
      "{\"class\":\"SKY\",\"satellites\":[]}\r\n"
      "{\"class\":\"TPVX\"}\r\n"
      "{\"class\":\"GST\",\"lat\":0.7}\r\n"
      "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n"
      "$GPGSA,A,3,04,05,,");  // not whole yet
  EXPECT_EQ(ReadAll(handle, 10),
            "{\"class\":\"VERSION\",\"release\":\"3.22\"}\r\n"
            "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
            "{\"class\":\"TPV\",\"mode\":3}\r\n"
            "{\"class\":\"SKY\",\"satellites\":[]}\r\n"
            "{\"class\":\"GST\",\"lat\":0.7}\r\n"
            "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n");
  Say(",,,,,,,,,2.5,1.3,2.1*39\r\n");
  EXPECT_EQ(ReadAll(handle, 1), "$GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1*39\r\n");
  CloseHandle(handle);
}

// The reports the session does not read bring it nothing: a read waits its
// whole time-out for something else, as on a quiet serial line.
TEST_F(GpsdSourceTest, ReportsLeftOutLeaveAReadEmptyAfterItsTimeOut) {
  const HANDLE handle = Open();
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  Say("{\"class\":\"DEVICE\",\"path\":\"/dev/pts/3\"}\r\n{\"class\":\"RAW\",\"rawdata\":[]}\r\n");
  const platform::Millis before = platform::Clock::Now();
  char buffer[50];
  DWORD got = 1;
  EXPECT_TRUE(ReadFile(handle, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(platform::Clock::Now() - before, 1000 + 15 * 50);
  CloseHandle(handle);
}

// A gpsd that floods its reports: each read of the connection brings a
// buffer full of them and takes a moment; it stops only after a minute.
class ReportFlood final : public platform::SerialDevice {
 public:
  bool Configure(const DCB&) override { return true; }
  bool Write(const BYTE*, int, const COMMTIMEOUTS&) override { return true; }
  int Read(BYTE* buffer, int n, const COMMTIMEOUTS&) override {
    platform::Clock::Advance(kReadMs);
    if (platform::Clock::Now() > kFloodEndsMs) return 0;
    for (int i = 0; i < n; ++i) buffer[i] = BYTE(kReport[m_at++ % (sizeof kReport - 1)]);
    return n;
  }
  static constexpr platform::Millis kReadMs = 5, kFloodEndsMs = 60000;

 private:
  static constexpr char kReport[] = "{\"class\":\"RAW\",\"rawdata\":[]}\r\n";
  std::size_t m_at = 0;
};

// A read ends at its time-out however much gpsd sends, and as soon as the
// user acts, rather than reading for as long as the flood lasts.
TEST_F(GpsdSourceTest, AFloodOfReportsEndsAReadInTime) {
  const COMMTIMEOUTS timeouts{20, 15, 1000, 15, 1000};
  BYTE buffer[50];
  auto device = platform::GpsdStream(std::make_unique<ReportFlood>());
  platform::Millis start = platform::Clock::Now();
  EXPECT_EQ(device->Read(buffer, sizeof buffer, timeouts), 0);
  EXPECT_EQ(platform::Clock::Now() - start, 1000 + 15 * 50);

  const platform::InputEndsReads inputEndsReads(true);
  start = platform::Clock::Now();
  platform::ScheduleInput(start + 100, [] {});
  EXPECT_EQ(device->Read(buffer, sizeof buffer, timeouts), 0);
  EXPECT_EQ(platform::Clock::Now() - start, 100);
}

TEST_F(GpsdSourceTest, SendsNothingToTheReceiverAndEveryWriteFails) {
  const HANDLE handle = Open();
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  Heard();  // the request
  DCB dcb;
  ASSERT_TRUE(GetCommState(handle, &dcb));
  dcb.BaudRate = 38400;
  EXPECT_TRUE(SetCommState(handle, &dcb)) << "the rate means nothing through gpsd";
  const char command[] = "$PSRF101,0,0,0,0,0,0,12,8*1c\r\n";
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(handle, command, sizeof command, &written, nullptr));
  EXPECT_EQ(Heard(), "");
  CloseHandle(handle);
}

TEST_F(GpsdSourceTest, GpsdGoingAwayFailsTheReadAsAnUnpluggedReceiver) {
  const HANDLE handle = Open();
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  Say("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n");
  close(m_peer);
  m_peer = -1;
  char buffer[50];
  DWORD got = 0;
  BOOL ok = TRUE;
  for (int reads = 0; reads < 4 && ok; ++reads) ok = ReadFile(handle, buffer, sizeof buffer, &got, nullptr);
  EXPECT_FALSE(ok);
  CloseHandle(handle);
}

TEST_F(GpsdSourceTest, GpsdNotRunningDoesNotOpen) {
  m_listener.Close();
  platform::MapPort(1, m_source);
  EXPECT_EQ(CreateFileW(L"COM1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0),
            INVALID_HANDLE_VALUE);
}

TEST_F(GpsdSourceTest, IsWrittenGpsdOrGpsdHostPortAndListedAsSuch) {
  for (const char* source : {"gpsd", "gpsd:localhost:2947", "gpsd:[::1]:2947"})
    EXPECT_EQ(platform::SourceProblem(source), "") << source;
  for (const char* source : {"gpsd:localhost", "gpsd:localhost:0", "gpsd:localhost:99999"})
    EXPECT_NE(platform::SourceProblem(source), "") << source;
  platform::MapPort(2, "gpsd");
  platform::MapPort(3, "gpsd:gps.local:2948");
  const auto ports = platform::ListPortMap();
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(ports[0].description, "receiver served by gpsd at localhost:2947");
  EXPECT_EQ(ports[1].description, "receiver served by gpsd at gps.local:2948");
}

}  // namespace
