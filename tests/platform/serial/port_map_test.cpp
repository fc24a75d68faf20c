// The port map: detection order, descriptions, the Bluetooth port, source
// schemes and the TCP source.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/serial/port_map.h"
#include "tests/platform/serial/loopback_listener.h"
#include "tests/support/platform_harness.h"

namespace {

namespace fs = std::filesystem;

class PortMapTest : public testsupport::PlatformTest {
 protected:
  // A folder shaped like / with the given device nodes (plain files here).
  std::string FakeRoot() {
    const fs::path root = fs::path(TempDir()) / "root";
    fs::create_directories(root / "dev/serial/by-id");
    for (const char* node : {"ttyUSB0", "ttyUSB2", "ttyUSB10", "ttyACM0", "rfcomm0", "ttyS0", "ttyS1", "ttyS2",
                             "ttyAMA0", "ttymxc1", "ttyTHS2", "ttySAC0", "ttyO3", "ttyUSBx", "ttySACx", "tty0",
                             "null"})
      std::ofstream(root / "dev" / node).put('\n');
    fs::create_symlink("../../ttyUSB2", root / "dev/serial/by-id/usb-Prolific_GPS-if00-port0");
    fs::create_symlink("../../ttyUSB9", root / "dev/serial/by-id/usb-gone-if00-port0");  // dangling
    // ttyS0 has a UART behind it, ttyS1 reports none, ttyS2 says nothing.
    fs::create_directories(root / "sys/class/tty/ttyS0");
    fs::create_directories(root / "sys/class/tty/ttyS1");
    std::ofstream(root / "sys/class/tty/ttyS0/type") << "4\n";
    std::ofstream(root / "sys/class/tty/ttyS1/type") << "0\n";
    return root.string();
  }
};

TEST_F(PortMapTest, DetectedDevicesTakeFreeComNumbersInAStableOrder) {
  const std::string root = FakeRoot();
  const std::string dev = root + "/dev/";
  const std::vector<std::string> expected = {
      dev + "serial/by-id/usb-Prolific_GPS-if00-port0", dev + "ttyUSB0", dev + "ttyUSB10", dev + "ttyACM0",
      dev + "rfcomm0", dev + "ttyAMA0", dev + "ttyS0", dev + "ttymxc1", dev + "ttyTHS2", dev + "ttySAC0",
      dev + "ttyO3"};
  EXPECT_EQ(platform::DetectSerialDevices(root), expected);

  // A partial map: its own numbers and devices stay, detection fills the rest.
  platform::MapPort(2, "sim");
  platform::MapPort(4, dev + "ttyUSB10");
  platform::MapDetectedPorts(root);
  const auto map = platform::ListPortMap();
  std::vector<std::string> sources;
  for (const auto& entry : map) sources.push_back("COM" + std::to_string(entry.comNumber) + " " + entry.source);
  EXPECT_EQ(sources, (std::vector<std::string>{"COM1 " + expected[0], "COM2 sim", "COM3 " + expected[1],
                                               "COM4 " + expected[2], "COM5 " + expected[3], "COM6 " + expected[4],
                                               "COM7 " + expected[5], "COM8 " + expected[6],
                                               "COM9 " + expected[7]}));
}

TEST_F(PortMapTest, DetectionStopsAtCom9) {
  const fs::path root = fs::path(TempDir()) / "many";
  fs::create_directories(root / "dev");
  for (int i = 0; i < 12; ++i) std::ofstream(root / "dev" / ("ttyACM" + std::to_string(i))).put('\n');
  platform::MapDetectedPorts(root.string());
  const auto map = platform::ListPortMap();
  ASSERT_EQ(map.size(), 9u);
  EXPECT_EQ(map.back().comNumber, 9);
  EXPECT_EQ(map.back().source, (root / "dev/ttyACM8").string());
}

TEST_F(PortMapTest, ListSaysWhatEachSourceIs) {
  const std::string root = FakeRoot();
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  const std::pair<std::string, std::string> cases[] = {
      {"tcp:localhost:2947", "TCP NMEA source"},
      {root + "/dev/rfcomm0", "Bluetooth serial (rfcomm)"},
      {ptsname(master), "pseudo-terminal"},
      {root + "/dev/serial/by-id/usb-Prolific_GPS-if00-port0", "serial device"},
      {root + "/dev/ttyUSB7", "does not exist"},
      {root + "/dev/serial/by-id/usb-gone-if00-port0", "does not exist"},
  };
  int com = 1;
  for (const auto& [source, description] : cases) platform::MapPort(com++, source);
  const auto map = platform::ListPortMap();
  ASSERT_EQ(map.size(), std::size(cases));
  for (std::size_t i = 0; i < map.size(); ++i) {
    EXPECT_EQ(map[i].comNumber, int(i) + 1);
    EXPECT_EQ(map[i].description, cases[i].second) << cases[i].first;
  }
  close(master);
}

// The kernel's /sys as it stands for a USB modem (ttyACM: the tty's device is
// the USB interface), a USB serial converter (ttyUSB: one level more), a USB
// device without a product name, and an on-board UART.
TEST_F(PortMapTest, AUsbDeviceIsKnownByItsProductName) {
  const fs::path sys = fs::path(TempDir()) / "sys";
  const fs::path hub = sys / "devices/pci0000:00/usb1";
  const struct {
    const char* number;
    fs::path tty;
    const char* product;  // nullptr: the device has none
    const char* shown;
  } cases[] = {
      {"166:0", hub / "1-1/1-1:1.0/tty/ttyACM0", "u-blox GNSS receiver\n", "u-blox GNSS receiver"},
      {"188:0", hub / "1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0", "USB-Serial Controller\x1b \n", "USB-Serial Controller"},
      {"166:1", hub / "1-3/1-3:1.0/tty/ttyACM1", nullptr, ""},
      {"4:64", sys / "devices/platform/serial8250/tty/ttyS0", nullptr, ""},
  };
  fs::create_directories(sys / "dev/char");
  std::ofstream(hub / "idVendor") << "1d6b\n";
  std::ofstream(hub / "product") << "xHCI Host Controller\n";
  for (const auto& c : cases) {
    fs::create_directories(c.tty);
    fs::create_directory_symlink(c.tty, sys / "dev/char" / c.number);
    const fs::path device = c.tty.parent_path().parent_path();
    fs::create_directory_symlink(device, c.tty / "device");
    if (c.tty.string().find("usb1") == std::string::npos) continue;
    const fs::path usbDevice = hub / fs::relative(c.tty, hub).begin()->string();
    std::ofstream(usbDevice / "idVendor") << "1546\n";
    if (c.product) std::ofstream(usbDevice / "product") << c.product;
  }
  for (const auto& c : cases) {
    unsigned major = 0, minor = 0;
    std::sscanf(c.number, "%u:%u", &major, &minor);
    EXPECT_EQ(platform::UsbProductName(sys.string(), major, minor), c.shown) << c.number;
  }
  EXPECT_EQ(platform::UsbProductName(sys.string(), 188, 1), "") << "no such device";
}

TEST_F(PortMapTest, BluetoothPortIsTheComNumberOfAnRfcommDevice) {
  const std::string root = FakeRoot();
  platform::MapPort(1, "sim");
  platform::MapPort(3, root + "/dev/ttyUSB0");
  EXPECT_EQ(platform::BluetoothComNumber(), 0);
  platform::MapPort(5, root + "/dev/rfcomm0");
  EXPECT_EQ(platform::BluetoothComNumber(), 5);
  platform::MapPort(5, "sim");  // a later mapping replaces the earlier one
  EXPECT_EQ(platform::BluetoothComNumber(), 0);
}

// A source that keeps the argument it was opened with and says one line.
class LineDevice : public platform::SerialDevice {
 public:
  explicit LineDevice(std::string line) : m_line(std::move(line)) {}
  bool Configure(const DCB&) override { return true; }
  int Read(BYTE* buffer, int n, const COMMTIMEOUTS&) override {
    const int count = std::min(n, int(m_line.size()));
    std::copy_n(m_line.begin(), count, buffer);
    m_line.erase(0, std::size_t(count));
    return count;
  }
  bool Write(const BYTE*, int, const COMMTIMEOUTS&) override { return true; }

 private:
  std::string m_line;
};

TEST_F(PortMapTest, RegisteredSchemeGetsTheTextAfterItsName) {
  platform::RegisterSourceScheme(
      {.name = "echo", .open = [](std::string_view argument) -> std::unique_ptr<platform::SerialDevice> {
         if (argument == "refuse") return nullptr;
         return std::make_unique<LineDevice>("arg=" + std::string(argument));
       }});
  platform::MapPort(1, "echo:a:b,c");
  platform::MapPort(2, "echo:refuse");
  platform::MapPort(3, "nosuchscheme:x");

  const HANDLE handle = CreateFileW(L"COM1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  char buffer[32] = {};
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(handle, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), "arg=a:b,c");
  CloseHandle(handle);

  for (const wchar_t* name : {L"COM2:", L"COM3:"})
    EXPECT_EQ(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0), INVALID_HANDLE_VALUE);
}

// A port number past 65535 would wrap onto a listening port.
TEST_F(PortMapTest, TcpPortOutsideOneTo65535DoesNotOpen) {
  LoopbackListener listener;
  ASSERT_TRUE(listener.Listen());
  const int port = listener.Port();
  platform::MapPort(1, "tcp:127.0.0.1:" + std::to_string(port));
  platform::MapPort(2, "tcp:127.0.0.1:" + std::to_string(port + 65536));
  const HANDLE handle = CreateFileW(L"COM1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
  EXPECT_NE(handle, INVALID_HANDLE_VALUE);
  CloseHandle(handle);
  EXPECT_EQ(CreateFileW(L"COM2:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0),
            INVALID_HANDLE_VALUE);
}

TEST_F(PortMapTest, TcpSourceReadsAndWritesLikeASerialLine) {
  LoopbackListener listener;
  ASSERT_TRUE(listener.Listen());
  platform::MapPort(4, "tcp:127.0.0.1:" + std::to_string(listener.Port()));

  const HANDLE handle = CreateFileW(L"COM4:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  const int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  DCB dcb;
  ASSERT_TRUE(GetCommState(handle, &dcb));
  dcb.BaudRate = 57600;
  EXPECT_TRUE(SetCommState(handle, &dcb)) << "any rate is fine on a network source";
  const COMMTIMEOUTS timeouts{20, 15, 1000, 15, 1000};
  ASSERT_TRUE(SetCommTimeouts(handle, &timeouts));

  const std::string sentence = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  ASSERT_EQ(send(peer, sentence.data(), sentence.size(), 0), ssize_t(sentence.size()));
  std::string received;
  char buffer[50];
  DWORD got = 0;
  for (int reads = 0; reads < 20 && received.size() < sentence.size(); ++reads) {
    ASSERT_TRUE(ReadFile(handle, buffer, sizeof buffer, &got, nullptr));
    received.append(buffer, got);
  }
  EXPECT_EQ(received, sentence);

  const char command[] = "$PSRF103,00,01,00,01*25\r\n";
  ASSERT_TRUE(WriteFile(handle, command, sizeof command, &got, nullptr));
  char echoed[sizeof command] = {};
  EXPECT_EQ(recv(peer, echoed, sizeof echoed, MSG_WAITALL), ssize_t(sizeof command));
  EXPECT_EQ(std::string(echoed, sizeof echoed), std::string(command, sizeof command));

  close(peer);
  BOOL ok = TRUE;
  for (int reads = 0; reads < 3 && ok; ++reads) ok = ReadFile(handle, buffer, sizeof buffer, &got, nullptr);
  EXPECT_FALSE(ok) << "the source closing the connection fails the read";
  EXPECT_FALSE(WriteFile(handle, command, sizeof command, &got, nullptr));
  CloseHandle(handle);
}

}  // namespace
