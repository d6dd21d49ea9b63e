// The end of a run of many units (`provision`, `collect`): one row per unit, as a table on
// standard output or as one JSON object, read from what each unit's own run printed.
#pragma once

#include "cli/UnitRunner.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

struct UnitResult {
    std::string port;
    int line = 0;  // its row of the file of units, 0 without one
    std::string deviceType;
    std::string id;
    bool ran = false;  // its run was started
    int status = -1;   // its exit status
    bool ok = false;
    std::string message;                // why it did not end well: its run's last failure
    std::vector<std::string> messages;  // every failure its run said, in order (its events)
    // provision
    std::size_t accepted = 0;
    std::size_t refused = 0;
    std::size_t noAnswer = 0;
    std::size_t notSent = 0;
    std::size_t confirmed = 0;
    std::size_t differ = 0;
    bool checked = false;
    std::string backup;
    nlohmann::ordered_json writes = nlohmann::ordered_json::array();  // its run's own list
    // collect
    std::string file;
};

enum class UnitReportKind {
    Provision,  // load --json
    DryRun,     // load --dry-run --json
    Collect,    // collect-unit --json
    Read,       // show --json (units found by a value)
};

// What the unit's run printed (--json on standard output, its messages on standard error), read
// into its result: a run that did not end well is told by its last failure, the one it ended on
// (its last message when it sent none: a crash).
void ReadUnitOutput(const UnitProcess& process, UnitReportKind kind, UnitResult& result);

// The line a unit's progress shows once it ended: "10 written, 10 confirmed", "failed: ...".
std::string UnitEndText(const UnitResult& result, UnitReportKind kind);

// The table (with --dry-run each unit's commands) or the JSON object, on standard output.
void PrintUnitResults(const std::vector<UnitResult>& results, UnitReportKind kind, bool json);
