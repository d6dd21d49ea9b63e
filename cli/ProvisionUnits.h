// The units of a run of `provision` or `collect`: the ports it works on and, with a file of units
// (cli/UnitsCsv.h), which row each port is and the row's own values. Everything here is decided
// before any unit is written: a file naming a unit that is not there, a setting that does not
// exist or two rows of one unit is a list of problems, each with its line.
#pragma once

#include "cli/CliOptions.h"
#include "cli/SettingValues.h"
#include "cli/UnitsCsv.h"

#include <map>
#include <string>
#include <vector>

struct ProvisionUnit {
    std::string port;                  // the device path as given or listed; "" until found (match:)
    int line = 0;                      // its row of the file of units; 0 without one
    std::vector<SettingValue> values;  // its own values: the row's non-empty cells (UTF-8)
    std::string matchValue;            // match:NAME: the value of NAME it holds
};

struct ProvisionUnits {
    std::string matchName;  // match:NAME; "" when the rows name ports
    std::vector<ProvisionUnit> units;
};

// The run's ports in order, each device once: every --port (already resolved to a path), or
// with --all-ports every port the list holds.
std::vector<std::string> RunPorts(const CliOptions& options);

// Whether two paths name one device (a /dev/serial/by-id link and its tty).
bool SamePort(const std::string& a, const std::string& b);

// The units a file of units names, in its order. `file` names the file in the messages.
// Rows naming ports must name ports of the run (and with --port every port of the run needs a
// row); rows matching by a value get their port from MatchUnits. Problems in the run's language,
// none when the file is fine.
std::vector<std::string> UnitsOfTable(const CsvTable& table, const std::string& file,
                                      const std::vector<std::string>& runPorts, bool allPorts, ProvisionUnits& units);

// Without a file of units: every port of the run, each with the template alone.
ProvisionUnits UnitsOfPorts(const std::vector<std::string>& runPorts);

// What a port's device holds (`show --json`), or why it could not be read.
struct FoundDevice {
    std::string port;
    bool read = false;
    std::map<std::string, std::string> values;  // UTF-8, as `show --json` prints them
    std::string why;                            // not read
};

// Gives each matching row the port whose device holds its value. A row that no device or more
// than one matches is a problem (the ports that could not be read are named with it).
std::vector<std::string> MatchUnits(ProvisionUnits& units, const std::vector<FoundDevice>& found,
                                    const std::string& file);
