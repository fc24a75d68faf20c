// COMn -> what stands behind it: device paths, TCP sources, registered
// source schemes ("sim", "replay") or a factory handed in by the program.
#include "platform/port_map.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/app_entry.h"
#include "platform/fd_device.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr int kDetectedPorts = 9;

struct PortMapping {
  std::string source;
  std::function<std::unique_ptr<SerialDevice>()> factory;
};

struct PortMapState {
  std::map<int, PortMapping> ports;
  std::map<std::string, SerialSourceFactory> schemes;
};

GPSVIEW_INIT_ORDER(kInitOrderPlatform) PortMapState g_portMap;

constexpr const char* kTcpPrefix = "tcp:";
constexpr const char* kInProcessSource = "(in-process device)";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsDevicePath(std::string_view source) { return !source.empty() && source.front() == '/'; }

std::string SchemeOf(std::string_view source) {
  return std::string(source.substr(0, source.find(':')));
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

}  // namespace

void RegisterSerialSource(const std::string& scheme, SerialSourceFactory factory) {
  g_portMap.schemes[scheme] = std::move(factory);
}

void MapPort(int comNumber, const std::string& source) {
  if (comNumber < 1) return;
  g_portMap.ports[comNumber] = PortMapping{source, nullptr};
}

void MapPort(int comNumber, std::function<std::unique_ptr<SerialDevice>()> factory) {
  if (comNumber < 1) return;
  g_portMap.ports[comNumber] = PortMapping{kInProcessSource, std::move(factory)};
}

void ClearPortMap() { g_portMap.ports.clear(); }

std::unique_ptr<SerialDevice> OpenMappedPort(int comNumber) {
  const auto found = g_portMap.ports.find(comNumber);
  if (found == g_portMap.ports.end()) return nullptr;
  const PortMapping& mapping = found->second;
  if (mapping.factory) return mapping.factory();
  const std::string& source = mapping.source;
  // Device paths first: by-path names contain colons.
  if (IsDevicePath(source)) return OpenTermiosDevice(source);
  if (StartsWith(source, kTcpPrefix)) return OpenTcpDevice(std::string_view(source).substr(4));
  const auto scheme = g_portMap.schemes.find(SchemeOf(source));
  if (scheme == g_portMap.schemes.end()) return nullptr;
  const auto colon = source.find(':');
  return scheme->second(colon == std::string::npos ? std::string_view() : std::string_view(source).substr(colon + 1));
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
  for (const auto& [com, mapping] : g_portMap.ports)
    if (!mapping.factory && IsDevicePath(mapping.source)) mapped.insert(ResolvedPath(mapping.source));
  std::vector<std::string> devices;
  for (const auto& device : DetectSerialDevices(root))
    if (!mapped.count(ResolvedPath(device))) devices.push_back(device);
  auto next = devices.begin();
  for (int com = 1; com <= kDetectedPorts && next != devices.end(); ++com) {
    if (!g_portMap.ports.count(com)) MapPort(com, *next++);
  }
}

void MapDetectedPorts() { MapDetectedPorts("/"); }

std::string DescribeSource(const std::string& source) {
  if (source == kInProcessSource) return "in-process device";
  if (IsDevicePath(source)) {
    // Mended: a path to nothing says so instead of passing for a serial device.
    if (!Exists(source)) return "does not exist";
    if (IsRfcomm(source)) return "Bluetooth serial (rfcomm)";
    if (StartsWith(ResolvedPath(source), "/dev/pts/")) return "pseudo-terminal";
    return "serial device";
  }
  if (StartsWith(source, kTcpPrefix)) return "TCP NMEA source";
  const std::string scheme = SchemeOf(source);
  if (scheme == "sim") return "simulated receiver";
  if (scheme == "replay") return "capture replay";
  return "unknown source";
}

std::string SourceProblem(const std::string& source) {
  if (IsDevicePath(source)) return {};
  if (StartsWith(source, kTcpPrefix)) {
    std::string host, port;
    if (SplitTcpAddress(std::string_view(source).substr(4), &host, &port)) return {};
    return "tcp: wants HOST:PORT with PORT from 1 to 65535";
  }
  if (g_portMap.schemes.count(SchemeOf(source))) return {};
  if (source.find(':') != std::string::npos) return "unknown source (a device path, sim, replay:PATH or tcp:HOST:PORT)";
  // Mended: a relative device path would be opened from the current folder.
  return RelativePathProblem(source);
}

std::vector<PortMapEntry> ListPortMap() {
  std::vector<PortMapEntry> entries;
  for (const auto& [com, mapping] : g_portMap.ports)
    entries.push_back({com, mapping.source, DescribeSource(mapping.source)});
  return entries;
}

int BluetoothComNumber() {
  for (const auto& [com, mapping] : g_portMap.ports)
    if (!mapping.factory && IsDevicePath(mapping.source) && IsRfcomm(mapping.source)) return com;
  return 0;
}

}  // namespace platform
