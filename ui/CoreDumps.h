// A core dump of these programs would hold the device's passwords (the form, the parameter
// table, the receive buffer), readable by whoever reads the dump.
#pragma once

// The environment variable that keeps core dumps as the system has them, for debugging.
inline constexpr const char* kCoreDumpsVariable = "DTU_CORE_DUMPS";

// Turns core dumps off for this process (no core file, not dumpable, so not open to ptrace by
// other processes of the user) unless DTU_CORE_DUMPS=1. Called first in each program's main.
// True when they are off.
bool TurnOffCoreDumps();
