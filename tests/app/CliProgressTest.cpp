// dtucfg's progress line: on a terminal only, and gone when the work is done.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/app/CliRun.h"
#include "tools/sim/SimDevice.h"

// Runs `dtucfg show` against a simulated device twice, first with standard error on a
// pseudo-terminal and then through RunCli, and compares what reaches standard error. The helper
// opens the terminal pair, spawns the program on the slave side, collects bytes from the master
// until the program ends, then reaps it and hands back the text and the exit status. POSIX leaves
// it to the program to declare environ, which passes this process's environment on.
extern char** environ;

namespace {

// Runs dtucfg with its standard error on a terminal (stdout to /dev/null); what that terminal
// received.
std::string TerminalErrorOf(const std::vector<std::string>& args, int& status)
{
    int master = -1, slave = -1;
    // On this return status keeps the caller's value, so a caller that starts it at -1 sees the
    // failure.
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, master);
    const std::string program = std::string(DTU_BUILD_DIR) + "/dtucfg";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    // argv points into program and args, which both outlive the spawn; the null pointer added next
    // ends the list.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its slave before reading: while it stays open, the master gives no EIO
    // when the program ends, and the loop would sit out the poll timeout.
    close(slave);
    std::string seen;
    if (spawned == 0) {
        char buffer[4096];
        for (;;) {
            pollfd fd{master, POLLIN, 0};
            // The 30 seconds apply to each wait for data and start anew after every block.
            if (poll(&fd, 1, 30000) <= 0) break;
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;  // EIO once the program has ended
            seen.append(buffer, static_cast<std::size_t>(n));
        }
        int raw = 0;
        waitpid(pid, &raw, 0);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    close(master);
    return seen;
}

TEST(CliProgress, AReadShowsOneLineOnATerminalAndNothingInAFile)
{
    SimOptions options;
    options.promptSeconds = 0;
    options.baud = 115200;  // the reply in blocks, as from a line
    CSimDevice device(options);
    std::string error;
    ASSERT_TRUE(device.Start(&error)) << error;

    int status = -1;
    const std::string terminal = TerminalErrorOf({"--lang", "0", "--port", device.SlavePath(), "show"}, status);
    ASSERT_EQ(status, 0) << terminal;
    EXPECT_NE(terminal.find("\rReading 1"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find('\n'), std::string::npos) << "the progress stays on one line";
    // Guards the substr below: on a shorter string size() - 4 would wrap round and substr would
    // throw. The four bytes are CR, ESC, [ and K: back to the first column, then erase to the end
    // of the line.
    ASSERT_GE(terminal.size(), 4u);
    EXPECT_EQ(terminal.substr(terminal.size() - 4), "\r\033[K") << "the line is taken away at the end";

    const RunResult file = RunCli("--lang 0 --port " + device.SlavePath() + " show");
    ASSERT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.err.find("Reading"), std::string::npos) << file.err;
    EXPECT_EQ(file.err.find('\r'), std::string::npos) << file.err;
}

}  // namespace
