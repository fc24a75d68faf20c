// The simulated SiRF receiver: a sky, a fix and a trajectory that evolve on
// the platform clock, NMEA output paced by the line's baud rate, the SiRF
// commands it understands, SiRF binary mode, and fault modes; or, with
// `ubx`, a u-blox receiver sending UBX.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/serial_device.h"

namespace sim {

class TimedSource;

enum class Motion { Standing, Walking, Driving };
enum class Fault { None, Silent, Unplugged };

struct ReceiverOptions {
  std::uint32_t seed = 1;
  std::uint32_t baudRate = 4800;  // the receiver's own rate
  bool startInBinary = false;     // speaking SiRF binary from the start
  bool ubx = false;               // a u-blox receiver speaking UBX, which takes no SiRF command
  Fault fault = Fault::None;
  long long unplugAtMs = -1;      // Unplugged: from this clock time on (-1: at once)
  double startLatitude = -27.4698;  // decimal degrees, any hemisphere
  double startLongitude = 153.0251;
  Motion motion = Motion::Walking;
  bool sbasOn = false;
};

// Parses "seed=7,baud=38400,binary,ubx,fault=silent,unplug=5000,lat=..,lon=..,motion=driving,sbas".
ReceiverOptions ParseReceiverOptions(std::string_view text);

class SimReceiver {
 public:
  explicit SimReceiver(ReceiverOptions options = {});
  ~SimReceiver();

  // The port side of the line. The device's Configure sets the port's rate;
  // while it differs from the receiver's, reads deliver garbage without "$G".
  std::unique_ptr<platform::SerialDevice> OpenDevice();
  // The same, with the read that takes only what has arrived (for servers;
  // include sim/timed_source.h to use it).
  std::unique_ptr<TimedSource> OpenTimedDevice();

  // What the receiver got, for tests: every byte written by the port, and the
  // command sentences recognised in them (text without CR LF and zero byte).
  const std::string& BytesReceived() const;
  std::vector<std::string> CommandsReceived() const;

  std::uint32_t ReceiverBaud() const;
  bool InBinary() const;
  // From now on reads and writes fail.
  void Unplug();

  struct Impl;

 private:
  std::shared_ptr<Impl> m_impl;
};

// Registers the port sources "sim[:OPTIONS]" and "replay:PATH[,loop][,fast]".
void RegisterSerialSources();

}  // namespace sim
