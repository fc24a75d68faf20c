// COM ports on a real pseudo-terminal, through CreateFileW/ReadFile/WriteFile
// as the program calls them.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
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

// On the real clock a read waits for the line: an empty one until its total
// time-out, and bytes that come end it by the gap after them. How long each
// rule waits is tried on a line played on the virtual clock (fd_device_test.cpp),
// where a busy machine cannot move it.
TEST_F(SerialPortTest, ReadsOnTheRealClockWaitForTheLine) {
  OpenLink();
  Clock::UseVirtual(false);
  COMMTIMEOUTS timeouts{20, 0, 60, 0, 0};
  ASSERT_TRUE(SetCommTimeouts(m_handle, &timeouts));
  const platform::Millis start = Clock::Now();
  EXPECT_EQ(Read(50), "");
  EXPECT_GE(Clock::Now() - start, 60) << "waits out the total time-out";

  timeouts.ReadTotalTimeoutConstant = 60000;
  ASSERT_TRUE(SetCommTimeouts(m_handle, &timeouts));
  std::thread receiver([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Send("0123456789");
  });
  const platform::Millis waiting = Clock::Now();
  EXPECT_EQ(Read(50), "0123456789");
  receiver.join();
  EXPECT_LT(Clock::Now() - waiting, 60000) << "the gap ended the read, not the total time-out of a minute";
  Clock::UseVirtual(true);
}

// A receiver on a steady beat with one burst late, read on the real clock as
// the program reads a running stream: once the reads sleep on the beat every
// burst still comes back whole and in order. How soon each one comes back is
// tried on the virtual clock (fd_device_test.cpp).
TEST_F(SerialPortTest, ASteadyBeatsBurstsComeBackWholeAndInOrderOnTheRealClock) {
  OpenLink();
  Clock::UseVirtual(false);
  const platform::InputEndsReads inputEndsReads(true);
  using SteadyClock = std::chrono::steady_clock;
  constexpr int kBursts = 10, kLate = 7;
  constexpr auto kPeriod = std::chrono::milliseconds(300);
  const auto Burst = [](int i) {
    return "$GPGGA," + std::to_string(i) + "*00\r\n$GPRMC," + std::to_string(i) + "*00\r\n";
  };
  const SteadyClock::time_point begin = SteadyClock::now();
  std::atomic<bool> sentAll = false;
  std::thread receiver([&] {
    for (int i = 0; i < kBursts; ++i) {
      std::this_thread::sleep_until(begin + i * kPeriod + std::chrono::milliseconds(i == kLate ? 130 : 0));
      Send(Burst(i));
    }
    sentAll = true;
  });
  std::string expected, read;
  for (int i = 0; i < kBursts; ++i) expected += Burst(i);
  // Until every burst is read, or a read after the last one was sent finds the line silent.
  while (read.size() < expected.size()) {
    const bool lastWasSent = sentAll;
    const std::string piece = Read(50);
    if (piece.empty() && lastWasSent) break;
    read += piece;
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
  EXPECT_GE(Clock::Now() - start, 30) << "the real clock waits the time-out too";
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
