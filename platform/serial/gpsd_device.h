// "gpsd" or "gpsd:HOST:PORT": the receiver gpsd serves, read through gpsd.
#pragma once
#include "platform/serial/serial_device.h"

namespace platform {

SourceScheme GpsdSourceScheme();

// What the session reads of gpsd over `connection`, a connection to gpsd
// that was asked for its reports and the receiver's sentences: the
// sentences and the reports the session reads, whole lines with CR LF
// (tests stand in for gpsd with a device of their own).
std::unique_ptr<SerialDevice> GpsdStream(std::unique_ptr<SerialDevice> connection);

}  // namespace platform
