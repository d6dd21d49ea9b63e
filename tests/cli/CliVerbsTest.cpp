// Which runs list the machine's ports: asking udev about every tty is half the cost of a short
// run, so only a run that must choose its port from that list, or prints it, does.
#include <gtest/gtest.h>

#include "cli/CliVerbs.h"

namespace {

TEST(CliVerbs, OnlyARunThatChoosesOrPrintsAPortListsTheMachinesPorts)
{
    const struct {
        const char* command;
        std::vector<std::string> arguments;
        bool portGiven;
        bool lists;
    } cases[] = {
        {"ports", {}, false, true},
        {"show", {}, false, true},
        {"show", {}, true, false},
        {"diff", {"a.cfg"}, false, true},  // the file against the device
        {"diff", {"a.cfg", "b.cfg"}, false, false},
        {"dump", {"a.cfg"}, false, false},
        {"edit", {"a.cfg", "LORA ID=1"}, false, false},
        // Many units: their ports are found by the run itself (--all-ports), each unit is given its path.
        {"provision", {"t.cfg"}, false, false},
        {"collect", {"fleet"}, false, false},
        {"no-such-verb", {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.arguments.size()) +
                     (c.portGiven ? " --port" : ""));
        EXPECT_EQ(MachinePortsNeeded(c.command, c.arguments, c.portGiven), c.lists);
    }
}

}  // namespace
