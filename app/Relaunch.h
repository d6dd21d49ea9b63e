// Starting this program again (after a language switch).
#pragma once

#include <string>

// The running program's own file; "" when the system does not tell.
std::string ProgramPath();

// Starts the program file as a new process, without a shell; false when it could not start.
bool Relaunch(const std::string& program);
