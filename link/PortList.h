// The machine's serial ports as port-list items "COM<n> <device path>", n = 1..N in list
// order, so that the number after the first three characters still names the port.
#pragma once

#include <string>
#include <vector>

// The paths of DTU_EXTRA_PORTS (colon-separated, in their order) first, then every tty of
// /sys/class/tty that has a device behind it, in natural order ("ttyS2" before "ttyS10").
// Serial-core ports whose UART type is unknown (the phantom legacy ttyS ports) are left out,
// and so is a path listed twice. Remembers the list for PortPathForNumber.
std::vector<std::string> ListSerialPorts();

// The same from another class folder and device folder, with `extraPorts` in the form of
// DTU_EXTRA_PORTS. Also remembered.
std::vector<std::string> ListSerialPortsFrom(const std::string& ttyClassDir,
                                             const std::string& devDir,
                                             const std::string& extraPorts);

// The device path of item n of the last list (listing once if nothing was listed yet);
// "" when there is no such item.
std::string PortPathForNumber(int n);

// "ttyS2" < "ttyS10": digit runs compare by value.
bool NaturalLess(const std::string& a, const std::string& b);
