// COM ports on a real pseudo-terminal, through CreateFileW/ReadFile/WriteFile
// as the program calls them.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/events/waits.h"
#include "platform/serial/serial_device.h"
#include "tests/support/platform_harness.h"

namespace {

using platform::Clock;

constexpr COMMTIMEOUTS kLinkTimeouts{20, 15, 1000, 15, 1000};

class SerialPortTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(m_master, 0);
    ASSERT_EQ(grantpt(m_master), 0);
    ASSERT_EQ(unlockpt(m_master), 0);
    m_slavePath = ptsname(m_master);
    platform::MapPort(1, m_slavePath);
  }
  void TearDown() override {
    if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    if (m_master >= 0) close(m_master);
    PlatformTest::TearDown();
  }

  // Opens COM1 the way the link does: 8N1 at `rate` with the link's time-outs.
  void OpenLink(DWORD rate = 4800) {
    m_handle = CreateFileW(L"COM1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
    ASSERT_NE(m_handle, INVALID_HANDLE_VALUE);
    DCB dcb;
    ASSERT_TRUE(GetCommState(m_handle, &dcb));
    dcb.BaudRate = rate;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    ASSERT_TRUE(SetCommState(m_handle, &dcb));
    ASSERT_TRUE(SetCommTimeouts(m_handle, &kLinkTimeouts));
  }

  void Send(const std::string& bytes) {
    ASSERT_EQ(write(m_master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }

  std::string Read(DWORD n, BOOL* ok = nullptr) {
    std::string buffer(n, '\0');
    DWORD got = 12345;
    const BOOL result = ReadFile(m_handle, buffer.data(), n, &got, nullptr);
    if (ok) *ok = result;
    buffer.resize(result ? got : 0);
    return buffer;
  }

  // A 50-byte read while the receiver sends `now`, then `later` 40 ms on;
  // `took` is how long the read took.
  std::string ReadWhileSending(const std::string& now, const std::string& later, platform::Millis* took = nullptr) {
    Send(now);
    std::thread rest([this, later] {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      Send(later);
    });
    const platform::Millis start = Clock::Now();
    const std::string read = Read(50);
    if (took) *took = Clock::Now() - start;
    rest.join();
    return read;
  }

  int m_master = -1;
  std::string m_slavePath;
  HANDLE m_handle = INVALID_HANDLE_VALUE;
};

TEST_F(SerialPortTest, ReadReturnsExactlyTheCountAskedForWhenMoreIsBuffered) {
  OpenLink();
  const std::string stream = std::string(50, 'a') + std::string(30, 'b');
  Send(stream);
  BOOL ok = FALSE;
  EXPECT_EQ(Read(50, &ok), std::string(50, 'a'));
  EXPECT_TRUE(ok);
  EXPECT_EQ(Read(50), std::string(30, 'b'));
  EXPECT_EQ(Clock::Now(), 0) << "buffered bytes cost no time";
}

TEST_F(SerialPortTest, EmptyLineReturnsNothingAfterTheTotalTimeOut) {
  OpenLink();
  BOOL ok = FALSE;
  EXPECT_EQ(Read(50, &ok), "");
  EXPECT_TRUE(ok) << "a quiet line is not a failure";
  EXPECT_EQ(Clock::Now(), 1000 + 15 * 50);
}

TEST_F(SerialPortTest, SecondOpenOfTheSamePortOrDeviceFails) {
  OpenLink();
  EXPECT_EQ(CreateFileW(L"COM1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0),
            INVALID_HANDLE_VALUE);
  platform::MapPort(2, m_slavePath);
  EXPECT_EQ(CreateFileW(L"COM2:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0),
            INVALID_HANDLE_VALUE);

  ASSERT_TRUE(CloseHandle(m_handle));
  EXPECT_FALSE(CloseHandle(m_handle)) << "a handle closes once";
  m_handle = CreateFileW(L"COM2:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
  EXPECT_NE(m_handle, INVALID_HANDLE_VALUE) << "closing released the device";
}

TEST_F(SerialPortTest, ReopenedPortStartsWithoutWhatArrivedBefore) {
  OpenLink();
  Send("stale garbage");
  ASSERT_EQ(Read(1), "s");  // the rest waits in the terminal's queue
  ASSERT_TRUE(CloseHandle(m_handle));
  OpenLink(38400);
  Send("$GPGGA");
  EXPECT_EQ(Read(50), "$GPGGA");
}

TEST_F(SerialPortTest, VanishedDeviceMakesEveryLaterReadFail) {
  OpenLink();
  Send("$GPGGA");
  close(m_master);
  m_master = -1;
  BOOL ok = TRUE;
  Read(50, &ok);
  // Bytes still in flight when the device went may or may not arrive; the
  // read after them must fail.
  if (ok) Read(50, &ok);
  EXPECT_FALSE(ok);
  Read(50, &ok);
  EXPECT_FALSE(ok);
}

TEST_F(SerialPortTest, SettingsReachTheLineAndWritesGoOut) {
  OpenLink(38400);
  termios t{};
  ASSERT_EQ(tcgetattr(m_master, &t), 0);  // a pty master reports its slave's settings
  EXPECT_EQ(cfgetospeed(&t), speed_t(B38400));
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);

  DCB dcb;
  ASSERT_TRUE(GetCommState(m_handle, &dcb));
  EXPECT_EQ(dcb.BaudRate, 38400u);
  dcb.BaudRate = 12345;
  EXPECT_FALSE(SetCommState(m_handle, &dcb)) << "a rate the line cannot run";
  ASSERT_TRUE(GetCommState(m_handle, &dcb));
  EXPECT_EQ(dcb.BaudRate, 38400u) << "a refused setting is not kept";

  const char command[] = "$PSRF100,1,4800,8,1,0*0E\r\n";  // the zero byte goes out too
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(m_handle, command, sizeof command, &written, nullptr));
  EXPECT_EQ(written, sizeof command);
  std::string received(64, '\0');
  const ssize_t got = read(m_master, received.data(), received.size());
  EXPECT_EQ(received.substr(0, std::size_t(std::max<ssize_t>(got, 0))), std::string(command, sizeof command));
}

TEST_F(SerialPortTest, ReadsOnTheRealClockHonourTheTimeOuts) {
  OpenLink();
  Clock::UseVirtual(false);
  const COMMTIMEOUTS shortTimeouts{20, 0, 60, 0, 0};
  ASSERT_TRUE(SetCommTimeouts(m_handle, &shortTimeouts));

  platform::Millis start = Clock::Now();
  EXPECT_EQ(Read(50), "");
  EXPECT_GE(Clock::Now() - start, 60) << "waits out the total time-out";

  Send("0123456789");
  start = Clock::Now();
  EXPECT_EQ(Read(50), "0123456789");
  EXPECT_LT(Clock::Now() - start, 60) << "the gap after the last byte ends the read first";
  Clock::UseVirtual(true);
}

// Once the stream runs, a read lets a burst gather past the port's short gap:
// the two halves of a sentence 40 ms apart come back as one read.
TEST_F(SerialPortTest, ARunningStreamsReadGathersABurstPastTheShortGap) {
  OpenLink();
  Clock::UseVirtual(false);
  const COMMTIMEOUTS timeouts{20, 0, 400, 0, 0};
  ASSERT_TRUE(SetCommTimeouts(m_handle, &timeouts));
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "stream running" : "session starting");
    const platform::InputEndsReads inputEndsReads(running);
    const std::string first = ReadWhileSending("$GPGGA,", "120000.000");
    EXPECT_EQ(first, running ? "$GPGGA,120000.000" : "$GPGGA,");
    if (!running) {
      EXPECT_EQ(Read(50), "120000.000");
    }
  }
  Clock::UseVirtual(true);
}

// A running stream's burst that ends at a line end comes back once it had
// time to gather: the read does not wait for a gap to end it as well.
TEST_F(SerialPortTest, ARunningStreamsBurstEndingAtALineEndComesBackOnceGathered) {
  OpenLink();
  Clock::UseVirtual(false);
  ASSERT_TRUE(SetCommTimeouts(m_handle, &kLinkTimeouts));
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "stream running" : "session starting");
    const platform::InputEndsReads inputEndsReads(running);
    platform::Millis took = 0;
    const std::string burst = ReadWhileSending("$GPGGA,1*00\r\n", "$GPRMC,2*00\r\n", &took);
    if (running) {
      EXPECT_EQ(burst, "$GPGGA,1*00\r\n$GPRMC,2*00\r\n");
      // Waiting for the gap as well would end the read 100 ms after the
      // burst was taken, itself 100 ms after its first bytes.
      EXPECT_LT(took, 200);
    } else {
      EXPECT_EQ(burst + Read(50), "$GPGGA,1*00\r\n$GPRMC,2*00\r\n");
    }
  }
  Clock::UseVirtual(true);
}

// A receiver on a steady beat, read as the program reads a running stream:
// once the reads sleep on the beat, every burst still comes back whole, in
// order and soon after it was sent, and one that comes late is not held back
// until the beat after it.
TEST_F(SerialPortTest, ASteadyBeatsBurstsComeBackSoonAndALateOneIsNotHeldBack) {
  OpenLink();
  Clock::UseVirtual(false);
  const platform::InputEndsReads inputEndsReads(true);
  using SteadyClock = std::chrono::steady_clock;
  constexpr int kBursts = 10, kLate = 7;
  constexpr auto kPeriod = std::chrono::milliseconds(300);
  std::vector<SteadyClock::time_point> sent(kBursts);
  const auto Burst = [](int i) {
    return "$GPGGA," + std::to_string(i) + "*00\r\n$GPRMC," + std::to_string(i) + "*00\r\n";
  };
  const SteadyClock::time_point begin = SteadyClock::now();
  std::thread receiver([&] {
    for (int i = 0; i < kBursts; ++i) {
      // Later than its beat by more than a gather: a look on the beat finds nothing.
      std::this_thread::sleep_until(begin + i * kPeriod + std::chrono::milliseconds(i == kLate ? 130 : 0));
      sent[std::size_t(i)] = SteadyClock::now();
      Send(Burst(i));
    }
  });
  std::string expected, read;
  for (int i = 0; i < kBursts; ++i) {
    expected += Burst(i);
    while (read.size() < expected.size()) read += Read(50);
    const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - sent[std::size_t(i)]);
    // A gather is 100 ms; a burst held to the next beat would take 300.
    EXPECT_LT(after.count(), 220) << "burst " << i;
  }
  receiver.join();
  EXPECT_EQ(read, expected);
  Clock::UseVirtual(true);
}

// The receiver's end never reads: the line's buffers fill and a write gives
// up after the write time-outs, 1000 ms + 15 ms a byte, as on the real clock.
TEST_F(SerialPortTest, WriteToALineThatStopsDrainingEndsAfterTheWriteTimeOuts) {
  OpenLink();
  const std::string block(1 << 20, 'x');
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(m_handle, block.data(), DWORD(block.size()), &written, nullptr));
  EXPECT_EQ(Clock::Now(), 1000 + 15 * platform::Millis(block.size()));

  // Drained, the line takes the next command at once.
  std::string drained(1 << 16, '\0');
  ASSERT_EQ(fcntl(m_master, F_SETFL, O_NONBLOCK), 0);
  while (read(m_master, drained.data(), drained.size()) > 0) {
  }
  const platform::Millis before = Clock::Now();
  EXPECT_TRUE(WriteFile(m_handle, "$PSRF201,1*39\r\n", 16, &written, nullptr));
  EXPECT_EQ(Clock::Now(), before);

  Clock::UseVirtual(false);
  const COMMTIMEOUTS shortTimeouts{20, 0, 60, 0, 30};
  ASSERT_TRUE(SetCommTimeouts(m_handle, &shortTimeouts));
  const platform::Millis start = Clock::Now();
  EXPECT_FALSE(WriteFile(m_handle, block.data(), DWORD(block.size()), &written, nullptr));
  EXPECT_GE(Clock::Now() - start, 30);
  EXPECT_LT(Clock::Now() - start, 1000) << "the real clock waits the time-out, not more";
  Clock::UseVirtual(true);
}

TEST_F(SerialPortTest, NamesThatAreNoMappedPortDoNotOpen) {
  for (const wchar_t* name : {L"COM5:", L"COM1", L"COM:", L"LPT1:", L"COM1:x", L"", static_cast<const wchar_t*>(nullptr)}) {
    EXPECT_EQ(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0), INVALID_HANDLE_VALUE)
        << (name ? CString(name).ToUtf8() : "null");
  }
  char byte = 0;
  DWORD count = 7;
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, &byte, 1, &count, nullptr));
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(WriteFile(INVALID_HANDLE_VALUE, &byte, 1, &count, nullptr));
  DCB dcb;
  EXPECT_FALSE(GetCommState(INVALID_HANDLE_VALUE, &dcb));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

}  // namespace
