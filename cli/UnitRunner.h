// Runs one dtucfg per unit, each a child process of its own with its own port, frame, worker and
// table, at most N at once, and collects what each says: its standard output (the result, JSON),
// its standard error (its messages) and its events (cli/UnitEvents.h) as they come. A unit's
// failure, or its crash, is its own: the others go on.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

struct UnitProcess {
    std::vector<std::string> arguments;  // after the program's name
    // What it did.
    bool started = false;
    bool ended = false;
    int status = -1;  // its exit status, 128 + the signal that ended it, or -1 when it never ran
    std::string out;
    std::string err;
};

struct UnitRunHooks {
    // A unit started, a line of its events came, a unit ended.
    std::function<void(std::size_t unit)> started;
    std::function<void(std::size_t unit, const nlohmann::json& event)> event;
    std::function<void(std::size_t unit)> ended;
    // About ten times a second while units run (the progress display).
    std::function<void()> tick;
    // Polled: once it holds, no more units start and the running ones are asked to end, once
    // each (they leave their devices as they found them). The units run in a process group of
    // their own, so that a Ctrl-C on the terminal reaches this run only.
    std::function<bool()> interrupted;
};

// The dtucfg that runs the units: this program.
std::string UnitProgram();

// Runs `program` once per unit, at most `jobs` at once (0: all), until every unit has ended or
// was left out after an interrupt.
void RunUnits(const std::string& program, std::vector<UnitProcess>& units, int jobs, const UnitRunHooks& hooks);
