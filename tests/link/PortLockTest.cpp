#include "link/PortLock.h"

#include "link/ExclusiveMode.h"
#include "tests/link/PtyPair.h"
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A pid that ran once and has ended.
pid_t EndedPid()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A running child whose pid, as a binary int, begins with the byte of a digit 1-9, so a
// reader that takes the leading digits of the file as the pid misreads it. Ends with the test.
class DigitLeadingChild {
public:
    DigitLeadingChild()
    {
        std::vector<pid_t> others;
        for (int i = 0; i < 2000 && m_pid == 0; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::pause();
                ::_exit(0);
            }
            if (child < 0) break;
            const auto low = static_cast<unsigned char>(static_cast<unsigned>(child) & 0xFF);
            if (low >= '1' && low <= '9') m_pid = child;
            else others.push_back(child);
        }
        for (const pid_t other : others) Stop(other);
    }
    ~DigitLeadingChild()
    {
        if (m_pid > 0) Stop(m_pid);
    }
    pid_t Pid() const { return m_pid; }

private:
    static void Stop(pid_t child)
    {
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    pid_t m_pid = 0;
};

TEST(PortLock, UucpLockFileNamesARunningHolder)
{
    TempFolder locks;
    ASSERT_TRUE(locks.ok());
    const std::vector<std::string> folders = {locks.Root() + "/var", locks.Root() + "/run"};
    const pid_t running = ::getppid();
    const DigitLeadingChild digitLeading;
    ASSERT_GT(digitLeading.Pid(), 0);
    const int binary = static_cast<int>(digitLeading.Pid());

    struct Case {
        const char* what;
        std::string file;
        std::string content;
        pid_t holder;
    };
    const Case cases[] = {
        {"the pid as text", "var/LCK..ttyUSB0", "      " + std::to_string(running) + "\n", running},
        {"the pid as a binary int", "run/LCK..ttyUSB0",
         std::string(reinterpret_cast<const char*>(&binary), sizeof binary), digitLeading.Pid()},
        {"a holder that has ended", "var/LCK..ttyUSB0", std::to_string(EndedPid()) + "\n", 0},
        {"this program's own lock", "var/LCK..ttyUSB0", std::to_string(::getpid()) + "\n", 0},
        {"another device's lock", "var/LCK..ttyUSB1", std::to_string(running) + "\n", 0},
        {"no pid at all", "var/LCK..ttyUSB0", "\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder fresh;
        const std::vector<std::string> here = {fresh.Root() + "/var", fresh.Root() + "/run"};
        fresh.Write(c.file, c.content);
        EXPECT_EQ(UucpLockHolder("/dev/ttyUSB0", here), c.holder);
    }
    // A device in a subfolder of /dev is also known by its path with '_' for '/'.
    locks.Write("run/LCK..pts_7", std::to_string(running) + "\n");
    EXPECT_EQ(UucpLockHolder("/dev/pts/7", folders), running);
    EXPECT_EQ(UucpLockHolder("/dev/pts/8", folders), 0);
}

}  // namespace

// The marker a run leaves names it: a live run's mode is its own, a gone run's is a leftover.
TEST(ExclusiveModeMarker, NamesOnlyARunThatIsGone)
{
    TempFolder runtime("dtu-runtime");
    ASSERT_TRUE(runtime.ok());
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = before ? before : "";
    setenv("XDG_RUNTIME_DIR", runtime.Root().c_str(), 1);
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const int fd = open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    SetExclusiveMode(fd);
    EXPECT_TRUE(ExclusiveModeSet(fd));
    EXPECT_EQ(ExclusiveModeLeftBy(pty.slavePath), 0);  // this run holds it
    EXPECT_FALSE(ClearLeftExclusiveMode(fd, pty.slavePath));

    // The same marker with a pid that no process has: a killed run's.
    struct stat st {};
    ASSERT_EQ(stat(pty.slavePath.c_str(), &st), 0);
    const std::string marker = ExclusiveMarkerFolder() + "/exclusive-" + std::to_string(major(st.st_rdev)) + "-" +
                               std::to_string(minor(st.st_rdev));
    std::ofstream(marker, std::ios::trunc) << "2147483646 12345\n";
    EXPECT_EQ(ExclusiveModeLeftBy(pty.slavePath), 2147483646);
    // Older than the device: another terminal that had its number once.
    const timespec old[2] = {{1, 0}, {1, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, marker.c_str(), old, 0), 0);
    EXPECT_EQ(ExclusiveModeLeftBy(pty.slavePath), 0);
    EXPECT_FALSE(std::filesystem::exists(marker));
    std::ofstream(marker, std::ios::trunc) << "2147483646 12345\n";
    EXPECT_TRUE(ClearLeftExclusiveMode(fd, pty.slavePath));
    EXPECT_FALSE(ExclusiveModeSet(fd));
    EXPECT_FALSE(std::filesystem::exists(marker));
    close(fd);
    if (before) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
}
