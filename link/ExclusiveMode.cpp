#include "link/ExclusiveMode.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The ports of this process in exclusive mode, for the signal path: plain slots, no lock. A
// slot holds its descriptor plus one, so that the zero it starts with means empty.
constexpr int kSlots = 256;
std::atomic<int> g_exclusive[kSlots];

void Note(int fd)
{
    for (std::atomic<int>& slot : g_exclusive) {
        int empty = 0;
        if (slot.compare_exchange_strong(empty, fd + 1)) return;
    }
}

void Forget(int fd)
{
    for (std::atomic<int>& slot : g_exclusive) {
        int mine = fd + 1;
        if (slot.compare_exchange_strong(mine, 0)) return;
    }
}

// The process's start time in clock ticks since boot (field 22 of /proc/PID/stat), "" when gone.
std::string StartTime(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) return field;
    return {};
}

std::string MarkerFor(dev_t device)
{
    const std::string folder = ExclusiveMarkerFolder();
    if (folder.empty()) return {};
    return folder + "/exclusive-" + std::to_string(major(device)) + "-" + std::to_string(minor(device));
}

std::string MarkerForFd(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return {};
    return MarkerFor(st.st_rdev);
}

}  // namespace

std::string ExclusiveMarkerFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && *runtime == '/' ? std::string(runtime) + "/dtu-config"
                                                  : "/tmp/dtu-config-" + std::to_string(::getuid());
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return {};
    // Only a folder of our own and for us alone: another user could fake or remove markers.
    struct stat st {};
    if (::lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        return {};
    return base;
}

void SetExclusiveMode(int fd)
{
    if (::ioctl(fd, TIOCEXCL) != 0) return;  // some drivers refuse it: nothing to note
    Note(fd);
    const std::string marker = MarkerForFd(fd);
    if (marker.empty()) return;
    const std::string text = std::to_string(::getpid()) + " " + StartTime(::getpid()) + "\n";
    const int out = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) return;
    if (::write(out, text.data(), text.size()) < 0) {
        // A marker that cannot be written only means a later run cannot tell the mode is ours.
    }
    ::close(out);
}

void ClearExclusiveMode(int fd)
{
    ::ioctl(fd, TIOCNXCL);
    Forget(fd);
    const std::string marker = MarkerForFd(fd);
    if (!marker.empty()) ::unlink(marker.c_str());
}

void ClearExclusiveModes()
{
    for (std::atomic<int>& slot : g_exclusive) {
        const int fd = slot.load() - 1;
        if (fd >= 0) ::ioctl(fd, TIOCNXCL);
    }
}

pid_t ExclusiveModeLeftBy(const std::string& devicePath)
{
    struct stat st {};
    if (::stat(devicePath.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return 0;
    const std::string marker = MarkerFor(st.st_rdev);
    if (marker.empty()) return 0;
    // A device made after the marker (a new pseudo-terminal of the same number, an adapter
    // plugged in again) was never ours.
    struct stat written {};
    if (::stat(marker.c_str(), &written) != 0) return 0;
    if (written.st_mtim.tv_sec < st.st_ctim.tv_sec ||
        (written.st_mtim.tv_sec == st.st_ctim.tv_sec && written.st_mtim.tv_nsec < st.st_ctim.tv_nsec)) {
        ::unlink(marker.c_str());
        return 0;
    }
    std::ifstream in(marker);
    long pid = 0;
    std::string started;
    if (!(in >> pid >> started) || pid <= 0) return 0;
    // Gone, or its pid now names another process.
    const bool gone =
        (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) || StartTime(static_cast<pid_t>(pid)) != started;
    return gone ? static_cast<pid_t>(pid) : 0;
}

bool ClearLeftExclusiveMode(int fd, const std::string& devicePath)
{
    if (ExclusiveModeLeftBy(devicePath) == 0) return false;
    if (::ioctl(fd, TIOCNXCL) != 0) return false;
    const std::string marker = MarkerForFd(fd);
    if (!marker.empty()) ::unlink(marker.c_str());
    return true;
}
