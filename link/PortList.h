// The machine's serial ports as port-list items "COM<n> <device path> (<description>)", n = 1..N
// in list order, so that the number after the first three characters still names the port.
#pragma once

#include "link/PortInfo.h"

#include <string>
#include <vector>

// DTU_EXTRA_PORTS: device paths separated by ':'; a ':' inside a path (as in the names of
// /dev/serial/by-path) is written "\:", a backslash "\\". Empty items are skipped.
std::vector<std::string> SplitExtraPorts(const std::string& list);
// The path as one item of that list.
std::string EscapeExtraPort(const std::string& path);

// The paths of DTU_EXTRA_PORTS (in their order) first, then every serial port
// udev knows (see SerialPortsOf), each with what the system tells of it. An extra port that is
// another name of a listed device (a /dev/serial/by-id link) takes that device's place and
// description; a device named twice is listed once, by its first name. Remembers the list for
// PortPathForNumber and ListedPorts.
// The items' descriptions use `words`.
std::vector<std::string> ListSerialPorts(const PortWords& words = {});

// The DTU_EXTRA_PORTS paths alone, without asking udev. Also remembered.
std::vector<std::string> ListExtraPorts(const PortWords& words = {});

// The same over ports already found, with `extraPorts` in the form of DTU_EXTRA_PORTS. Also
// remembered.
std::vector<std::string> ListSerialPortsFrom(const std::vector<PortInfo>& found, const std::string& extraPorts,
                                             const PortWords& words = {});

// The ports of the last list, item n at index n-1.
std::vector<PortInfo> ListedPorts();

// The device path of item n of the last list (listing once if nothing was listed yet);
// "" when there is no such item.
std::string PortPathForNumber(int n);

// "ttyS2" < "ttyS10": digit runs compare by value.
bool NaturalLess(const std::string& a, const std::string& b);
