#include "link/PortLock.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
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

TEST(PortLock, UucpLockFileNamesARunningHolder)
{
    TempFolder locks;
    ASSERT_TRUE(locks.ok());
    const std::vector<std::string> folders = {locks.Root() + "/var", locks.Root() + "/run"};
    const pid_t running = ::getppid();
    const int binary = static_cast<int>(running);

    struct Case {
        const char* what;
        std::string file;
        std::string content;
        pid_t holder;
    };
    const Case cases[] = {
        {"the pid as text", "var/LCK..ttyUSB0", "      " + std::to_string(running) + "\n", running},
        {"the pid as a binary int", "run/LCK..ttyUSB0", std::string(reinterpret_cast<const char*>(&binary), sizeof binary),
         running},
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
