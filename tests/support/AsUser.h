// Running a piece of a test as an ordinary user: in a child process that gives up root when the
// suite runs as root (as it may in CI), or as the suite's own user otherwise.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

struct TestUser {
    uid_t uid;
    gid_t gid;
};

inline bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

// "nobody" when the suite runs as root, else the suite's own user.
inline TestUser OrdinaryUser()
{
    if (!RunningAsRoot()) return {::geteuid(), ::getegid()};
    if (const passwd* nobody = ::getpwnam("nobody")) return {nobody->pw_uid, nobody->pw_gid};
    return {65534, 65534};
}

struct ChildResult {
    bool exited = false;  // false: the child was killed (signal says by what)
    int status = -1;      // its exit status
    int signal = 0;
    pid_t pid = -1;      // gone once this returns
    std::string output;  // what it wrote to its pipe
};

// Runs `body` in a child, as OrdinaryUser() unless told to keep the suite's own user. Its
// return value is the child's exit status; what it writes to the given descriptor comes back
// in output.
inline ChildResult RunInChild(const std::function<int(int out)>& body, bool asOrdinaryUser = true)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (asOrdinaryUser && RunningAsRoot()) {
            const TestUser user = OrdinaryUser();
            if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) ::_exit(126);
        }
        ::_exit(body(pipeFds[1]));
    }
    ::close(pipeFds[1]);
    ChildResult result;
    result.pid = child;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return result;
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

inline void WriteText(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}
