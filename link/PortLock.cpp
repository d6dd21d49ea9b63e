#include "link/PortLock.h"

#include "link/ExclusiveMode.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

std::string Resolved(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The pid a lock file holds, or 0.
pid_t LockFilePid(const std::string& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[64] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    // The usual form: the pid in decimal, padded with blanks, and a line end.
    // Only blanks may follow it: a binary pid can begin with a digit's byte.
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    const char* rest = end;
    while (rest < text + n && std::isspace(static_cast<unsigned char>(*rest))) ++rest;
    if (end != text && rest == text + n && pid > 0 && pid <= INT_MAX) return static_cast<pid_t>(pid);
    // The old form: the pid as a binary int.
    if (n == static_cast<ssize_t>(sizeof(int))) {
        int binary = 0;
        std::memcpy(&binary, text, sizeof binary);
        if (binary > 0) return binary;
    }
    return 0;
}

bool Runs(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

const std::vector<std::string>& UucpLockFolders()
{
    static const std::vector<std::string> folders = {"/var/lock", "/run/lock"};
    return folders;
}

bool ExclusiveModeSet(int fd)
{
    int exclusive = 0;
    return ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

pid_t UucpLockHolder(const std::string& path, const std::vector<std::string>& folders)
{
    const std::string device = Resolved(path);
    std::vector<std::string> names;
    const std::size_t slash = device.rfind('/');
    names.push_back(device.substr(slash == std::string::npos ? 0 : slash + 1));
    if (device.rfind("/dev/", 0) == 0 && device.find('/', 5) != std::string::npos) {
        std::string flat = device.substr(5);
        for (char& c : flat)
            if (c == '/') c = '_';
        names.push_back(flat);
    }
    for (const std::string& folder : folders)
        for (const std::string& name : names) {
            const pid_t pid = LockFilePid(folder + "/LCK.." + name);
            if (pid > 0 && pid != ::getpid() && Runs(pid)) return pid;
        }
    return 0;
}

int HeldByAnotherProgram(int fd, const std::string& path)
{
    // A mode that a killed run of ours left behind explains no holder: it goes.
    if (ExclusiveModeSet(fd)) ClearLeftExclusiveMode(fd, path);
    return ExclusiveModeSet(fd) || UucpLockHolder(path) != 0 ? EBUSY : 0;
}
