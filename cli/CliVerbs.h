// The commands of dtucfg. Each verb runs once the device is logged in (unless it needs no
// device), drives the form through the session and returns the exit status. A new verb is one
// row in the table in cli/CliVerbs.cpp and a function, in a file of its own for a family of them.
#pragma once

#include "cli/CliTexts.h"

#include <string>
#include <vector>

class CCliSession;

struct CliVerb {
    const char* name = nullptr;
    const char* argument = nullptr;  // its name in the usage, or nullptr when the verb takes none
    CliText help{"", ""};            // one line, or lines joined by "\n"
    bool needsDevice = false;        // the port is opened and the device logged in before it runs
    int (*run)(CCliSession& session) = nullptr;
    // The argument's check before anything opens: an error message, or "" when it is fine.
    std::string (*checkArgument)(const std::string& argument) = nullptr;
    // How many arguments it takes at most (at least one when it has an `argument`).
    int maxArguments = 1;
    // All arguments' check, as checkArgument.
    std::string (*checkArguments)(const std::vector<std::string>& arguments) = nullptr;
    // Whether these arguments need the device, when that depends on them (else needsDevice).
    bool (*needsDeviceFor)(const std::vector<std::string>& arguments) = nullptr;
    // Takes --dry-run.
    bool dryRun = false;
    // Takes --port more than once, --all-ports and --jobs (every other verb works on one port).
    bool manyPorts = false;
    // Takes --vars.
    bool vars = false;
    // Takes --output.
    bool output = false;
    // Not in the help: a verb for the runs dtucfg starts itself.
    bool hidden = false;
};

const std::vector<CliVerb>& CliVerbs();
// nullptr for an unknown name.
const CliVerb* FindCliVerb(const std::string& name);
// Whether the verb with these arguments needs the port opened and the device logged in.
bool VerbNeedsDevice(const CliVerb& verb, const std::vector<std::string>& arguments);
// Whether the run lists the machine's ports (udev asked about every tty): only when a port must
// be chosen from that list (no --port given) or the list is what was asked for.
bool MachinePortsNeeded(const std::string& command, const std::vector<std::string>& arguments, bool portGiven);
