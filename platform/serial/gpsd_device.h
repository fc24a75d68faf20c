// "gpsd" or "gpsd:HOST:PORT": the receiver gpsd serves, read through gpsd.
#pragma once
#include "platform/serial/serial_device.h"

namespace platform {

SourceScheme GpsdSourceScheme();

// The receiver's sentences read over `connection`, a connection to gpsd that
// was asked for them (tests stand in for gpsd with a device of their own).
std::unique_ptr<SerialDevice> GpsdSentences(std::unique_ptr<SerialDevice> connection);

}  // namespace platform
