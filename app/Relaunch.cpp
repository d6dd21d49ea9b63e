/*
 * Finds the running program's file through /proc and spawns it as a new process.
 */
#include "app/Relaunch.h"

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <climits>

extern char** environ;

std::string ProgramPath()
{
    char path[PATH_MAX + 1] = {};
    const ssize_t n = readlink("/proc/self/exe", path, PATH_MAX);
    // readlink adds no terminating zero, so its count sets the string's length.
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

bool Relaunch(const std::string& program)
{
    if (program.empty()) return false;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0;
}
