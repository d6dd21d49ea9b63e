// The port the user opened last, remembered by a name that outlives the port's number: the
// adapter's /dev/serial/by-id link when it has one (it names the adapter, whichever ttyUSB it
// becomes), else its device path. Never its COM number, which follows the list's order.
#pragma once

#include <string>
#include <vector>

#include "link/PortInfo.h"

std::string RememberedPortName(const PortInfo& port);
// The index of the listed port that the name stands for (its by-id link, its path, or another
// link to the same device); -1 when it is not there.
int FindRememberedPort(const std::vector<PortInfo>& ports, const std::string& name);
