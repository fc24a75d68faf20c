// Internals of the port map shared by the COM handle table and the tests:
// opening what stands behind a COM number, and serial device detection below
// a chosen root folder.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/serial/serial_device.h"

namespace platform {

// Opens the device mapped to COMn; nullptr when unmapped or it cannot be opened.
std::unique_ptr<SerialDevice> OpenMappedPort(int comNumber);

// Serial devices that exist below `root` ("/" on a running system), in the
// order they take COM numbers: /dev/serial/by-id first, then ttyUSB, ttyACM,
// rfcomm, then the on-board UARTs ttyAMA, ttyS (those with a UART behind
// them), ttymxc, ttyTHS, ttySAC and ttyO, each group by number.
std::vector<std::string> DetectSerialDevices(const std::string& root);
// MapDetectedPorts with another root; free numbers COM1..COM9 are taken in
// order by the devices not mapped already.
void MapDetectedPorts(const std::string& root);

// What a source text names, as --list-ports shows it.
std::string DescribeSource(const std::string& source);

// The product name the kernel reports for the USB device behind character
// device major:minor ("u-blox GNSS receiver"), looked up below `sys` (/sys
// on a running system); empty when there is none.
std::string UsbProductName(const std::string& sys, unsigned major, unsigned minor);

}  // namespace platform
