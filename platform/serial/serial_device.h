// What stands behind a COM name: a source text whose scheme was registered
// (device paths and "tcp:HOST:PORT" by the platform, "sim" and "replay:PATH"
// by the simulated receiver), or a factory handed in by the program.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/clock.h"
#include "platform/serial/serial.h"

namespace platform {

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;
  // Applies the line settings (rate, framing); false if the device refuses them.
  virtual bool Configure(const DCB& dcb) = 0;
  // Reads up to n bytes honouring the time-outs (see ReadFile); returns the
  // count, or -1 when the device has failed (unplugged, closed by the peer).
  virtual int Read(BYTE* buffer, int n, const COMMTIMEOUTS& timeouts) = 0;
  // Writes all n bytes within the write time-outs (see WriteFile); false on
  // failure or when they run out.
  virtual bool Write(const BYTE* data, int n, const COMMTIMEOUTS& timeouts) = 0;
};

// A kind of source a COM port can stand for. Its texts are "NAME" or
// "NAME:ARGUMENT"; the scheme named "/" takes device paths, whole, as its
// argument (by-path names contain colons).
struct SourceScheme {
  std::string name;
  std::string form{};         // how it is written, for the message on an unknown source
  std::string description{};  // what --list-ports says of it
  // A device for the argument, or nullptr when it cannot be opened.
  std::function<std::unique_ptr<SerialDevice>(std::string_view argument)> open;
  // Optional: why the argument can never open (empty when it may), for the command line.
  std::function<std::string(std::string_view argument)> problem = nullptr;
  // Optional: a description that depends on the argument.
  std::function<std::string(std::string_view argument)> describe = nullptr;
};
// Adds a scheme, or replaces the one of the same name. The platform's own
// (device paths, tcp:) are there from the start.
void RegisterSourceScheme(SourceScheme scheme);

// Port map: COMn -> source text ("sim", "sim:OPTIONS", "replay:PATH", "tcp:HOST:PORT",
// or a device path). Later mappings replace earlier ones.
void MapPort(int comNumber, const std::string& source);
// Maps COMn to a factory directly (tests hand in their own receiver instance).
void MapPort(int comNumber, std::function<std::unique_ptr<SerialDevice>()> factory);
// Empties the map (and removes the tap below).
void ClearPortMap();
// Hands every device opened through the map, with the source text it stands
// for, to `tap`, which returns the device to use instead (a recording wraps
// it); an empty function removes it.
using PortTap = std::function<std::unique_ptr<SerialDevice>(std::unique_ptr<SerialDevice> device,
                                                            const std::string& source)>;
void SetPortTap(PortTap tap);
// Detected serial devices, /dev/serial/by-id first, take the COM numbers
// still free, COM1, COM2, ... in a stable order.
void MapDetectedPorts();
// Why a source text cannot stand behind a COM port (a relative device path,
// a problem its scheme finds, an unknown scheme); empty when it can. Knows
// the schemes registered so far.
std::string SourceProblem(const std::string& source);
struct PortMapEntry {
  int comNumber;
  std::string source;
  std::string description;
};
std::vector<PortMapEntry> ListPortMap();
// The COM number mapped to a Bluetooth serial device (rfcomm), or 0.
int BluetoothComNumber();

// Opens a device path through termios (8N1, no flow control, DTR and RTS on,
// exclusive); nullptr on failure.
std::unique_ptr<SerialDevice> OpenTermiosDevice(const std::string& path);

// What a source whose bytes arrive over time on the platform clock offers the
// shared read helper. Times are clock milliseconds.
class TimedBytes {
 public:
  // When the next byte is there, or -1 if none will come.
  virtual Millis NextByteTime() = 0;
  // Takes the bytes that are there by `by`, at most `max`; how many.
  virtual int TakeArrived(BYTE* out, int max, Millis by) = 0;
  // When the `count`-th byte from now is there, if the source knows, none of
  // them coming more than `gap` after the one before; else -1.
  virtual Millis ArrivalOf(int count, Millis gap) = 0;

 protected:
  ~TimedBytes() = default;
};

// Shared read helper for such sources: a read as a serial line's, honouring
// the time-outs.
int TimedRead(BYTE* buffer, int n, const COMMTIMEOUTS& timeouts, TimedBytes& source);

}  // namespace platform
