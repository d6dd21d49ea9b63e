/*
 * Runs child processes side by side in one thread and gathers their output. RunUnits starts
 * children up to the limit, polls their pipes, appends what arrives to the unit's record or hands
 * event lines to a hook, and reaps a child once its three streams are closed. The hooks run inside
 * this loop, so a slow one holds up all units. The units vector must keep its size during the run,
 * since units are addressed by index and reference.
 */
#include "cli/UnitRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>

extern char** environ;

namespace {

constexpr int kEventsFd = 3;  // the child's --unit-events descriptor
// Both the longest wait in poll and the least time between two ticks.
constexpr int kTickMs = 100;

// Holds plain numbers without a destructor: moving a Running copies the descriptors, and they stay
// open until closed explicitly.
struct Running {
    std::size_t unit = 0;
    pid_t pid = -1;
    std::array<int, 3> fds{-1, -1, -1};  // stdout, stderr, events: the read ends
    std::string events;                  // an event line not yet complete
};

void CloseAll(Running& r)
{
    for (int& fd : r.fds)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

// Starts the child with its standard output, standard error and events on pipes; false when it
// could not be started.
bool Start(const std::string& program, UnitProcess& unit, Running& r)
{
    int pipes[3][2];
    // O_CLOEXEC keeps these ends out of the other children. A sibling holding a write end would
    // keep the stream open after its own child ended. The dup2 actions below give this child
    // copies without the flag.
    for (int k = 0; k < 3; ++k)
        if (::pipe2(pipes[k], O_CLOEXEC) != 0) {
            for (int j = 0; j < k; ++j) ::close(pipes[j][0]), ::close(pipes[j][1]);
            return false;
        }
    // argv points into the program's and the unit's own strings, so these must stay unchanged
    // until posix_spawn returns.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& a : unit.arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipes[0][1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipes[1][1], STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipes[2][1], kEventsFd);
    // A process group of its own: a Ctrl-C reaches this run alone, which passes on exactly one
    // signal to each unit (a second one would end a unit at once, without its logout).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or its reads would never see the end of a stream.
    for (int k = 0; k < 3; ++k) {
        ::close(pipes[k][1]);
        r.fds[static_cast<std::size_t>(k)] = pipes[k][0];
    }
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (failed != 0) {
        CloseAll(r);
        unit.err = std::string("dtucfg: ") + std::strerror(failed) + "\n";
        return false;
    }
    r.pid = pid;
    return true;
}

// Whole event lines to the hook; what does not read as JSON is dropped.
void TakeEvents(Running& r, const UnitRunHooks& hooks)
{
    // A read may end anywhere in a line. With one whole line and half of the next in the buffer,
    // the first goes to the hook and the half waits for more bytes.
    for (std::size_t end = r.events.find('\n'); end != std::string::npos; end = r.events.find('\n')) {
        // The last argument turns exceptions off: bad input gives a discarded value, tested below.
        const nlohmann::json event = nlohmann::json::parse(r.events.substr(0, end), nullptr, false);
        r.events.erase(0, end + 1);
        if (!event.is_discarded() && hooks.event) hooks.event(r.unit, event);
    }
}

int ExitStatus(int raw)
{
    // An exit code is passed on as it is; a child ended by SIGTERM, signal 15, gives 143.
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace

std::string UnitProgram()
{
    // On Linux this link names the running executable, so the units run the same program however
    // it was called.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("dtucfg") : self.string();
}

void RunUnits(const std::string& program, std::vector<UnitProcess>& units, int jobs, const UnitRunHooks& hooks)
{
    const std::size_t most = jobs > 0 ? static_cast<std::size_t>(jobs) : units.size();
    std::vector<Running> running;
    std::size_t next = 0;
    bool stopping = false;
    auto lastTick = std::chrono::steady_clock::now();
    while (next < units.size() || !running.empty()) {
        if (!stopping && hooks.interrupted && hooks.interrupted()) {
            // Each unit ends as its own interrupt would: the device gets its logout.
            stopping = true;
            // Entries leave the list as soon as they are reaped, so each pid here still belongs to
            // a child of this run.
            for (const Running& r : running) ::kill(r.pid, SIGTERM);
        }
        while (!stopping && next < units.size() && running.size() < most) {
            Running r;
            r.unit = next;
            UnitProcess& unit = units[next++];
            unit.started = true;
            // Called before the start is tried, so a unit that cannot be started still gets both
            // hooks, and its status stays -1.
            if (hooks.started) hooks.started(r.unit);
            if (!Start(program, unit, r)) {
                unit.ended = true;
                if (hooks.ended) hooks.ended(r.unit);
                continue;
            }
            running.push_back(std::move(r));
        }
        // Drops the units not yet started; their started flag stays false, and the loop ends once
        // the running ones are reaped.
        if (stopping) next = units.size();
        // Reached when the last starts all failed or an interrupt left nothing running.
        if (running.empty()) break;

        // Built anew each round, because streams close and entries are erased. The entries of fds
        // and owners correspond by index, and the running indexes hold until the reaping below.
        std::vector<pollfd> fds;
        std::vector<std::pair<std::size_t, std::size_t>> owners;  // running index, stream
        for (std::size_t i = 0; i < running.size(); ++i)
            for (std::size_t s = 0; s < 3; ++s)
                if (running[i].fds[s] >= 0) {
                    fds.push_back({running[i].fds[s], POLLIN, 0});
                    owners.emplace_back(i, s);
                }
        // The timeout lets the interrupt check and the tick go on while the units are silent.
        const int ready = ::poll(fds.data(), fds.size(), kTickMs);
        if (ready < 0 && errno != EINTR) break;
        for (std::size_t k = 0; ready > 0 && k < fds.size(); ++k) {
            // POLLHUP can come while data is still in the pipe, so the stream is closed only when
            // read finds its end.
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Running& r = running[owners[k].first];
            const std::size_t stream = owners[k].second;
            char block[4096];
            // One read per ready stream and round, so a unit that prints much does not keep the
            // others waiting.
            const ssize_t n = ::read(fds[k].fd, block, sizeof block);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(r.fds[stream]);
                r.fds[stream] = -1;
                continue;
            }
            UnitProcess& unit = units[r.unit];
            if (stream == 0) unit.out.append(block, static_cast<std::size_t>(n));
            else if (stream == 1) unit.err.append(block, static_cast<std::size_t>(n));
            else {
                r.events.append(block, static_cast<std::size_t>(n));
                TakeEvents(r, hooks);
            }
        }
        // A child whose streams are all closed has ended (or is about to).
        for (std::size_t i = 0; i < running.size();) {
            Running& r = running[i];
            if (r.fds[0] >= 0 || r.fds[1] >= 0 || r.fds[2] >= 0) {
                ++i;
                continue;
            }
            int raw = 0;
            // Blocks until the child is gone; a signal that breaks the wait only repeats it.
            while (::waitpid(r.pid, &raw, 0) < 0 && errno == EINTR) {}
            UnitProcess& unit = units[r.unit];
            unit.status = ExitStatus(raw);
            unit.ended = true;
            // Copied before the erase, after which r no longer refers to this unit. The next entry
            // moves to position i, so i is not advanced.
            const std::size_t index = r.unit;
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            // The status and all the output are in place by now, so the hook may use them.
            if (hooks.ended) hooks.ended(index);
        }
        const auto now = std::chrono::steady_clock::now();
        if (hooks.tick && now - lastTick >= std::chrono::milliseconds(kTickMs)) {
            lastTick = now;
            hooks.tick();
        }
    }
}
