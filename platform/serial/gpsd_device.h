// "gpsd" or "gpsd:HOST:PORT": the receiver gpsd serves, read through gpsd.
#pragma once
#include "platform/serial/serial_device.h"

namespace platform {

SourceScheme GpsdSourceScheme();

}  // namespace platform
