/*
 * Finds out whether a serial port can be opened and, if not, why. ProbePortOpen tries the open and
 * the locks and returns 0 or an errno value; DiagnosePortOpen takes such a value and sorts it into
 * a kind of problem. For a busy port it walks the process folders under procRoot, where Command
 * reads a process's name and Holds looks through its descriptors, then adds what the UUCP lock
 * file and the exclusive mode marker tell.
 */
#include "link/PortAccess.h"

#include "link/ExclusiveMode.h"
#include "link/PortLock.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Descriptor links name the real device, so a port given through a symbolic link must be resolved
// before the comparison in Holds. A path that cannot be resolved is used as it is.
std::string Canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool IsNumber(const char* text)
{
    if (!*text) return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9') return false;
    return true;
}

std::string Command(const std::string& procRoot, const std::string& pid)
{
    std::ifstream in(procRoot + "/" + pid + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

bool Holds(const std::string& fdFolder, const std::string& device)
{
    DIR* dir = ::opendir(fdFolder.c_str());
    if (!dir) return false;  // another user's process: the system does not tell
    bool holds = false;
    while (dirent* e = ::readdir(dir)) {
        if (!IsNumber(e->d_name)) continue;
        char target[PATH_MAX];
        // readlink writes no terminating zero; the string is built from the length n instead.
        const ssize_t n = ::readlink((fdFolder + "/" + e->d_name).c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == device) {
            holds = true;
            break;
        }
    }
    ::closedir(dir);
    return holds;
}

// Whether this login's groups lack gid although the user is a member in the group database.
bool JoinedButNotInThisLogin(gid_t gid)
{
    gid_t groups[256];
    // getgroups gives -1 on failure, which max turns into an empty range.
    const int count = ::getgroups(256, groups);
    if (::getegid() == gid || std::find(groups, groups + std::max(count, 0), gid) != groups + std::max(count, 0))
        return false;
    const passwd* user = ::getpwuid(::getuid());
    if (!user) return false;
    int listed = 256;
    gid_t member[256];
    // listed goes in as the room in member and comes out as the number of groups. With more than
    // 256 the call fails, and no new login is suggested.
    if (::getgrouplist(user->pw_name, user->pw_gid, member, &listed) < 0) return false;
    return std::find(member, member + listed, gid) != member + listed;
}

}  // namespace

int ProbePortOpen(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming our controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    if (!::isatty(fd)) {
        ::close(fd);
        return ENOTTY;
    }
    // The flock is only a test: it goes when fd is closed below. The result is stored first
    // because close may change errno.
    int result = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if (result == 0) result = HeldByAnotherProgram(fd, path);
    ::close(fd);
    return result;
}

PortOpenProblem DiagnosePortOpen(const std::string& path, int openError, const std::string& procRoot)
{
    PortOpenProblem problem;
    problem.path = path;
    problem.error = openError;
    struct stat st {};
    // The stat call also fills st, whose group the permission branch needs.
    if (openError == ENOENT || openError == ENXIO || openError == ENODEV || ::stat(path.c_str(), &st) != 0) {
        problem.kind = PortOpenProblem::Missing;
        return problem;
    }
    if (openError == ENOTTY) {
        problem.kind = PortOpenProblem::NotATerminal;
        return problem;
    }
    if (openError == EACCES || openError == EPERM) {
        problem.kind = PortOpenProblem::NoPermission;
        if (st.st_gid != 0)
            if (const group* g = ::getgrgid(st.st_gid)) problem.group = g->gr_name;
        problem.groupNeedsNewLogin = !problem.group.empty() && JoinedButNotInThisLogin(st.st_gid);
        return problem;
    }
    // Any other error keeps the default kind, with just the path and the error number filled in.
    if (openError != EBUSY && openError != EWOULDBLOCK) return problem;

    problem.kind = PortOpenProblem::Busy;
    const std::string device = Canonical(path);
    const std::string self = std::to_string(::getpid());
    bool modemManagerRuns = false;
    DIR* proc = ::opendir(procRoot.c_str());
    while (proc) {
        dirent* e = ::readdir(proc);
        if (!e) break;
        // Our own process is skipped, so a port we hold ourselves is not reported as another
        // holder.
        if (!IsNumber(e->d_name) || e->d_name == self) continue;
        const std::string name = Command(procRoot, e->d_name);
        modemManagerRuns = modemManagerRuns || name == "ModemManager";
        if (Holds(procRoot + "/" + e->d_name + "/fd", device)) {
            problem.holders.push_back(name + " (pid " + e->d_name + ")");
            problem.modemManager = problem.modemManager || name == "ModemManager";
        }
    }
    if (proc) ::closedir(proc);
    // A program may hold only the UUCP lock file.
    if (const pid_t locker = UucpLockHolder(path)) {
        const std::string pid = std::to_string(locker);
        const std::string holder = Command(procRoot, pid) + " (pid " + pid + ")";
        // A program may have both the device open and the lock file; the equal "name (pid N)" text
        // keeps it from being listed twice.
        if (std::find(problem.holders.begin(), problem.holders.end(), holder) == problem.holders.end())
            problem.holders.push_back(holder);
    }
    // readdir gives no fixed order; sorting makes the list the same each time. It sorts as text,
    // not by pid.
    std::sort(problem.holders.begin(), problem.holders.end());
    // Nobody may clear that mode but a holder or the administrator: say whose it was.
    problem.leftBy = ExclusiveModeLeftBy(path);
    // It runs as root: an ordinary user cannot see what it holds.
    if (problem.holders.empty() && modemManagerRuns) problem.modemManager = true;
    return problem;
}
