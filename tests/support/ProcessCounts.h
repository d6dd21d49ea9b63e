// What this process holds and uses, read through /proc/self: for tests that must leave no
// thread, descriptor or busy loop behind.
#pragma once

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

inline int CountEntries(const char* folder)
{
    int n = 0;
    if (DIR* dir = ::opendir(folder)) {
        while (dirent* e = ::readdir(dir))
            if (e->d_name[0] != '.') ++n;
        ::closedir(dir);
    }
    return n;
}

// Threads of this process.
inline int ThreadCount()
{
    return CountEntries("/proc/self/task");
}
// Open file descriptors of this process (the one reading the folder included).
inline int FdCount()
{
    return CountEntries("/proc/self/fd");
}

// Resident memory in bytes.
inline long long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// CPU time this process has used, user and system.
inline std::chrono::microseconds CpuTime()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto us = [](const timeval& t) { return std::chrono::microseconds(t.tv_sec * 1000000LL + t.tv_usec); };
    return us(usage.ru_utime) + us(usage.ru_stime);
}
