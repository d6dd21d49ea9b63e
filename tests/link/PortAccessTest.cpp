/*
 * Checks how a failed port open is explained and how a port is probed. The diagnosis takes an
 * errno value and the root of a process tree, so the fixture can hand it a made-up tree in a
 * temporary folder in place of the real /proc. The probe test works on a real pseudo-terminal and
 * real system files instead, and gets back 0 or an errno value of the kind the diagnosis takes.
 */
#include "link/PortAccess.h"

#include "tests/link/PtyPair.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <grp.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A small /proc: each process with its command name and, where it is this user's to read,
// its open descriptors.
class FakeProc : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running. The device is an ordinary empty
    // file, as the error is passed in and not produced by opening it; "self" is an entry that is
    // no process id.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.ok());
        m_device = m_root.Write("dev/ttyUSB0", "");
        fs::create_directories(m_root.Path("proc/self"));
    }
    void Process(int pid, const char* name, const char* holds)
    {
        const std::string dir = "proc/" + std::to_string(pid);
        m_root.Write(dir + "/comm", std::string(name) + "\n");
        if (!holds) return;  // another user's process: no fd folder to read
        fs::create_directories(m_root.Path(dir + "/fd"));
        // An unrelated descriptor, so the holder's link is not the only one in the folder. Link
        // targets need not exist.
        fs::create_symlink("/dev/null", m_root.Path(dir + "/fd/0"));
        fs::create_symlink(holds, m_root.Path(dir + "/fd/5"));
    }
    PortOpenProblem Diagnose(int error) { return DiagnosePortOpen(m_device, error, m_root.Path("proc")); }

    TempFolder m_root{"dtu-proc"};
    std::string m_device;
};

TEST_F(FakeProc, BusyPortNamesItsHolderWhereTheSystemTells)
{
    // This process has another terminal open, so the port is busy with no holder to name.
    Process(300, "bash", "/dev/pts/1");
    EXPECT_EQ(Diagnose(EBUSY).kind, PortOpenProblem::Busy);
    EXPECT_TRUE(Diagnose(EBUSY).holders.empty());
    EXPECT_FALSE(Diagnose(EBUSY).modemManager);

    Process(100, "minicom", m_device.c_str());
    PortOpenProblem p = Diagnose(EWOULDBLOCK);
    EXPECT_EQ(p.kind, PortOpenProblem::Busy);
    EXPECT_EQ(p.holders, std::vector<std::string>{"minicom (pid 100)"});
    EXPECT_FALSE(p.modemManager);

    // ModemManager runs as root: its descriptors are hidden, and it is still named.
    Process(200, "ModemManager", nullptr);
    p = Diagnose(EBUSY);
    EXPECT_EQ(p.holders, std::vector<std::string>{"minicom (pid 100)"});
    EXPECT_FALSE(p.modemManager) << "a visible holder is the one to name";
    // With the visible holder gone, the ModemManager whose descriptors are hidden becomes the
    // likely one.
    fs::remove_all(m_root.Path("proc/100"));
    EXPECT_TRUE(Diagnose(EBUSY).modemManager);

    fs::remove_all(m_root.Path("proc/200"));
    Process(200, "ModemManager", m_device.c_str());
    p = Diagnose(EBUSY);
    EXPECT_EQ(p.holders, std::vector<std::string>{"ModemManager (pid 200)"});
    EXPECT_TRUE(p.modemManager);
}

TEST_F(FakeProc, OtherFailuresByTheirError)
{
    EXPECT_EQ(DiagnosePortOpen(m_root.Path("dev/ttyUSB9"), ENOENT, m_root.Path("proc")).kind, PortOpenProblem::Missing);
    EXPECT_EQ(Diagnose(EIO).kind, PortOpenProblem::Unknown);

    const PortOpenProblem p = Diagnose(EACCES);
    EXPECT_EQ(p.kind, PortOpenProblem::NoPermission);
    EXPECT_EQ(p.group, "") << "a root-owned device names no group to join";
    // Changing the group needs the right to do so; without it, or without such a group on the
    // system, this check is skipped.
    if (const group* dialout = ::getgrnam("dialout"); dialout && ::chown(m_device.c_str(), -1, dialout->gr_gid) == 0) {
        EXPECT_EQ(Diagnose(EACCES).group, "dialout");
    }
}

TEST(PortAccess, ProbeOpensAndLocksAsThePortDoes)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    EXPECT_EQ(ProbePortOpen(pty.slavePath), 0);
    EXPECT_EQ(ProbePortOpen("/dev/dtu-no-such-port"), ENOENT);
    // Files that open but are no terminal are no port.
    for (const char* path : {"/dev/null", "/proc/self/status"}) {
        EXPECT_EQ(ProbePortOpen(path), ENOTTY) << path;
        EXPECT_EQ(DiagnosePortOpen(path, ENOTTY).kind, PortOpenProblem::NotATerminal) << path;
    }

    // Held by another program that locked it, as a second copy of this tool does.
    const int other = ::open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    // flock locks belong to the open file, not the process, so a second open in this test can play
    // the other program. It also shows that the probe above let go of its own lock.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(ProbePortOpen(pty.slavePath), EWOULDBLOCK);
    ::close(other);
    EXPECT_EQ(ProbePortOpen(pty.slavePath), 0);
}

}  // namespace
