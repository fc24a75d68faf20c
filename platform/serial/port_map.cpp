// COMn -> what stands behind it: a source text of a registered scheme (device
// paths are the platform's own) or a factory handed in by the program.
#include "platform/serial/port_map.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/base/init_order.h"
#include "platform/serial/fd_device.h"
#include "platform/serial/gpsd_device.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr int kDetectedPorts = 9;

struct PortMapping {
  std::string source;
  std::function<std::unique_ptr<SerialDevice>()> factory;
};

GPSVIEW_INIT_ORDER(kInitOrderPlatform) std::map<int, PortMapping> g_ports;
GPSVIEW_INIT_ORDER(kInitOrderPlatform) PortTap g_tap;

constexpr const char* kInProcessSource = "(in-process device)";
constexpr const char* kDevicePathScheme = "/";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsDevicePath(std::string_view source) { return !source.empty() && source.front() == '/'; }

SourceScheme DevicePathScheme();

// In registration order, which the message on an unknown source follows.
std::vector<SourceScheme>& Schemes() {
  static std::vector<SourceScheme> schemes{DevicePathScheme(), TcpSourceScheme(), GpsdSourceScheme()};
  return schemes;
}

// The scheme a source text names and the argument it hands it; nullptr when
// none is registered under that name.
const SourceScheme* SchemeOf(std::string_view source, std::string_view* argument) {
  std::string_view name = kDevicePathScheme;
  *argument = source;
  if (!IsDevicePath(source)) {
    const auto colon = source.find(':');
    name = source.substr(0, colon);
    *argument = colon == std::string_view::npos ? std::string_view() : source.substr(colon + 1);
  }
  for (const SourceScheme& scheme : Schemes())
    if (scheme.name == name) return &scheme;
  return nullptr;
}

std::string ResolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool IsRfcomm(const std::string& path) {
  return StartsWith(fs::path(ResolvedPath(path)).filename().string(), "rfcomm");
}

// "ttyUSB12" with prefix "ttyUSB" -> 12; -1 when the rest is not a number.
long DeviceNumber(const std::string& name, std::string_view prefix) {
  if (!StartsWith(name, prefix) || name.size() == prefix.size()) return -1;
  const std::string digits = name.substr(prefix.size());
  if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) return -1;
  return std::strtol(digits.c_str(), nullptr, 10);
}

std::vector<std::string> SortedEntries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An on-board ttyS node exists whether or not a UART is behind it; the
// serial core reports type 0 (PORT_UNKNOWN) for the empty ones.
bool HasUart(const fs::path& root, const std::string& name) {
  std::ifstream typeFile(root / "sys/class/tty" / name / "type");
  int type = 0;
  return typeFile >> type && type != 0;
}

// Device name groups in the order they take COM numbers: plugged-in
// receivers first, then on-board UARTs under their usual Linux names.
// Mended: all these on-board names are looked for, not ttyS alone.
constexpr std::string_view kDeviceGroups[] = {
    "ttyUSB", "ttyACM", "rfcomm",
    "ttyAMA",  // ARM PL011 (Raspberry Pi)
    "ttyS",    // 8250/16550, only with a UART behind it
    "ttymxc",  // NXP i.MX
    "ttyTHS",  // NVIDIA Tegra
    "ttySAC",  // Samsung
    "ttyO",    // TI OMAP
};

bool Exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

// Source texts that name a device path another way, with a suggestion.
std::string RelativePathProblem(const std::string& source) {
  std::string suggestion;
  if (source.find('/') == std::string::npos) {
    suggestion = "/dev/" + source;
  } else if (StartsWith(source, "dev/")) {
    suggestion = "/" + source;
  } else {
    std::error_code ignored;
    suggestion = fs::absolute(source, ignored).string();
  }
  return "a device path starts with / (did you mean " + suggestion + "?)";
}

std::string DescribeDevicePath(std::string_view argument) {
  const std::string path(argument);
  // Mended: a path to nothing says so instead of passing for a serial device.
  if (!Exists(path)) return "does not exist";
  if (IsRfcomm(path)) return "Bluetooth serial (rfcomm)";
  if (StartsWith(ResolvedPath(path), "/dev/pts/")) return "pseudo-terminal";
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) {
    const std::string product = UsbProductName("/sys", major(st.st_rdev), minor(st.st_rdev));
    if (!product.empty()) return product;
  }
  return "serial device";
}

SourceScheme DevicePathScheme() {
  return {.name = kDevicePathScheme,
          .form = "a device path",
          .description = "serial device",
          .open = [](std::string_view path) { return OpenTermiosDevice(std::string(path)); },
          .describe = DescribeDevicePath};
}

}  // namespace

void RegisterSourceScheme(SourceScheme scheme) {
  auto& schemes = Schemes();
  const auto same = std::find_if(schemes.begin(), schemes.end(),
                                 [&](const SourceScheme& known) { return known.name == scheme.name; });
  if (same != schemes.end()) {
    *same = std::move(scheme);
  } else {
    schemes.push_back(std::move(scheme));
  }
}

void MapPort(int comNumber, const std::string& source) {
  if (comNumber < 1) return;
  g_ports[comNumber] = PortMapping{source, nullptr};
}

void MapPort(int comNumber, std::function<std::unique_ptr<SerialDevice>()> factory) {
  if (comNumber < 1) return;
  g_ports[comNumber] = PortMapping{kInProcessSource, std::move(factory)};
}

void ClearPortMap() {
  g_ports.clear();
  g_tap = nullptr;
}

void SetPortTap(PortTap tap) { g_tap = std::move(tap); }

std::unique_ptr<SerialDevice> OpenMappedPort(int comNumber) {
  const auto found = g_ports.find(comNumber);
  if (found == g_ports.end()) return nullptr;
  const PortMapping& mapping = found->second;
  std::unique_ptr<SerialDevice> device;
  std::string_view argument;
  if (mapping.factory) {
    device = mapping.factory();
  } else if (const SourceScheme* scheme = SchemeOf(mapping.source, &argument)) {
    device = scheme->open(argument);
  }
  return device && g_tap ? g_tap(std::move(device), mapping.source) : std::move(device);
}

std::vector<std::string> DetectSerialDevices(const std::string& root) {
  const fs::path rootPath(root);
  const fs::path dev = rootPath / "dev";
  std::vector<std::string> found;
  std::set<std::string> seen;  // resolved paths, so a by-id link and its target count once

  const fs::path byId = dev / "serial/by-id";
  for (const auto& name : SortedEntries(byId)) {
    const std::string path = (byId / name).string();
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) continue;  // dangling link
    if (seen.insert(ResolvedPath(path)).second) found.push_back(path);
  }

  for (const std::string_view prefix : kDeviceGroups) {
    std::vector<std::pair<long, std::string>> group;
    for (const auto& name : SortedEntries(dev)) {
      const long number = DeviceNumber(name, prefix);
      if (number < 0) continue;
      if (prefix == "ttyS" && !HasUart(rootPath, name)) continue;
      group.emplace_back(number, name);
    }
    std::sort(group.begin(), group.end());
    for (const auto& [number, name] : group) {
      const std::string path = (dev / name).string();
      if (seen.insert(ResolvedPath(path)).second) found.push_back(path);
    }
  }
  return found;
}

void MapDetectedPorts(const std::string& root) {
  // Mended: a device already mapped by hand does not get a second COM number.
  std::set<std::string> mapped;
  for (const auto& [com, mapping] : g_ports)
    if (!mapping.factory && IsDevicePath(mapping.source)) mapped.insert(ResolvedPath(mapping.source));
  std::vector<std::string> devices;
  for (const auto& device : DetectSerialDevices(root))
    if (!mapped.count(ResolvedPath(device))) devices.push_back(device);
  auto next = devices.begin();
  for (int com = 1; com <= kDetectedPorts && next != devices.end(); ++com) {
    if (!g_ports.count(com)) MapPort(com, *next++);
  }
}

void MapDetectedPorts() { MapDetectedPorts("/"); }

std::string DescribeSource(const std::string& source) {
  if (source == kInProcessSource) return "in-process device";
  std::string_view argument;
  const SourceScheme* scheme = SchemeOf(source, &argument);
  if (!scheme) return "unknown source";
  return scheme->describe ? scheme->describe(argument) : scheme->description;
}

std::string SourceProblem(const std::string& source) {
  std::string_view argument;
  if (const SourceScheme* scheme = SchemeOf(source, &argument))
    return scheme->problem ? scheme->problem(argument) : std::string();
  if (source.find(':') != std::string::npos) {
    std::string forms;
    const auto& schemes = Schemes();
    for (std::size_t i = 0; i < schemes.size(); ++i)
      forms += (i == 0 ? "" : i + 1 == schemes.size() ? " or " : ", ") + schemes[i].form;
    return "unknown source (" + forms + ")";
  }
  // Mended: a relative device path would be opened from the current folder.
  return RelativePathProblem(source);
}

std::vector<PortMapEntry> ListPortMap() {
  std::vector<PortMapEntry> entries;
  for (const auto& [com, mapping] : g_ports)
    entries.push_back({com, mapping.source, DescribeSource(mapping.source)});
  return entries;
}

std::string UsbProductName(const std::string& sys, unsigned major, unsigned minor) {
  // The tty's device is the USB interface (ttyACM) or the serial converter's
  // port below it (ttyUSB); the first folder above with a vendor id is the
  // USB device, which may have a product name (the hub above it is not asked).
  constexpr int kLevelsUp = 3;
  constexpr std::size_t kMaxName = 64;
  std::error_code error;
  fs::path device = fs::canonical(
      fs::path(sys) / "dev/char" / (std::to_string(major) + ":" + std::to_string(minor)) / "device", error);
  if (error) return {};
  for (int level = 0; level <= kLevelsUp && device.has_relative_path(); ++level, device = device.parent_path()) {
    if (!fs::exists(device / "idVendor", error)) continue;
    std::ifstream file(device / "product");
    std::string name;
    std::getline(file, name);
    name.erase(std::remove_if(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c > 0x7E; }),
               name.end());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name.substr(0, kMaxName);
  }
  return {};
}

int BluetoothComNumber() {
  for (const auto& [com, mapping] : g_ports)
    if (!mapping.factory && IsDevicePath(mapping.source) && IsRfcomm(mapping.source)) return com;
  return 0;
}

}  // namespace platform
