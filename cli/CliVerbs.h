// The commands of dtucfg. Each verb runs once the device is logged in (unless it needs no
// device), drives the form through the session and returns the exit status. A new verb is one
// row in the table in cli/CliVerbs.cpp and a function, in a file of its own for a family of them.
#pragma once

#include <string>
#include <vector>

class CCliSession;

struct CliVerb {
    const char* name;
    const char* argument;  // its name in the usage, or nullptr when the verb takes none
    const char* help;
    bool needsDevice;      // the port is opened and the device logged in before it runs
    int (*run)(CCliSession& session);
    // The argument's check before anything opens: an error message, or "" when it is fine.
    std::string (*checkArgument)(const std::string& argument) = nullptr;
};

const std::vector<CliVerb>& CliVerbs();
// nullptr for an unknown name.
const CliVerb* FindCliVerb(const std::string& name);
