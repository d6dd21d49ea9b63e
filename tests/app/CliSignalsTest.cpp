// Every way out of dtucfg leaves the device as it was found: a signal in the middle of a command
// still sends the logout and frees the port at once; after kill -9, which runs no code, the next
// run clears the exclusive mode that the killed run left on the line and goes on; a program that
// really holds the port is named.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "link/PortLock.h"
#include "tests/app/CliRun.h"
#include "tools/sim/SimDevice.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// dtucfg ARGS... in the background, its output thrown away.
pid_t Spawn(const std::vector<std::string>& args)
{
    const std::string program = std::string(DTU_BUILD_DIR) + "/dtucfg";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Whether the terminal is in exclusive mode, seen on a descriptor of our own (we run as root in
// the test machines; an ordinary user cannot open such a terminal at all).
bool Exclusive(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EBUSY;
    const bool set = ExclusiveModeSet(fd);
    close(fd);
    return set;
}

class CliSignalsTest : public ::testing::Test {
protected:
    // A device that is slow to answer its log: the run is in the middle of a command.
    void StartDevice()
    {
        SimOptions options;
        options.promptSeconds = 0;
        options.noAnswer = {"AT+READFILELOG"};
        m_device = std::make_unique<CSimDevice>(options);
        ASSERT_TRUE(m_device->Start());
    }
    pid_t StartRun()
    {
        const pid_t pid = Spawn({"--port", m_device->SlavePath(), "log"});
        EXPECT_GT(pid, 0);
        EXPECT_TRUE(m_device->WaitForTranscript("at+READFILELOG", 10s));
        return pid;
    }
    static int WaitFor(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
    std::unique_ptr<CSimDevice> m_device;
};

TEST_F(CliSignalsTest, ASignalEndsTheRunWithTheLogoutAndTheStatusShellsKnow)
{
    if (geteuid() != 0) GTEST_SKIP() << "looks at the exclusive mode as root";
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        StartDevice();
        const pid_t run = StartRun();
        ASSERT_TRUE(Exclusive(m_device->SlavePath()));
        const auto sent = std::chrono::steady_clock::now();
        kill(run, signal);
        const int status = WaitFor(run);
        EXPECT_LT(std::chrono::steady_clock::now() - sent, 3s);  // not the answer's time-out
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(m_device->Transcript().back(), "at+quit");
        EXPECT_TRUE(m_device->WaitForTranscript("at+quit", 1s));
        EXPECT_FALSE(m_device->InSettingMode());
        EXPECT_FALSE(Exclusive(m_device->SlavePath()));
    }
}

// Asked twice, the run waits for nothing any more, but the port's mode goes with it.
TEST_F(CliSignalsTest, ASecondSignalEndsAtOnceWithThePortFreed)
{
    if (geteuid() != 0) GTEST_SKIP() << "looks at the exclusive mode as root";
    StartDevice();
    const pid_t run = StartRun();
    kill(run, SIGTERM);
    kill(run, SIGTERM);
    const int status = WaitFor(run);
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) ||
                (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM))
        << status;
    EXPECT_FALSE(Exclusive(m_device->SlavePath()));
}

TEST_F(CliSignalsTest, AfterKillNineTheNextRunClearsTheLeftModeAndARealHolderIsNamed)
{
    if (geteuid() != 0) GTEST_SKIP() << "clearing a mode left on the line takes root";
    StartDevice();
    const pid_t killed = StartRun();
    kill(killed, SIGKILL);
    WaitFor(killed);
    ASSERT_TRUE(Exclusive(m_device->SlavePath())) << "the killed run's mode stays while the device's end is open";

    const RunResult next = RunCli("--port " + m_device->SlavePath() + " ver");
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_FALSE(Exclusive(m_device->SlavePath()));

    // Another program that holds the port as we do: its mode is not ours to clear.
    const int held = open(m_device->SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(ioctl(held, TIOCEXCL), 0);
    const RunResult blocked = RunCli("--lang 0 --port " + m_device->SlavePath() + " ver");
    EXPECT_EQ(blocked.status, 3);
    EXPECT_NE(blocked.err.find("in use by test_app"), std::string::npos) << blocked.err;
    EXPECT_TRUE(Exclusive(m_device->SlavePath()));
    ioctl(held, TIOCNXCL);
    close(held);
}

}  // namespace
