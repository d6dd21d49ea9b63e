/*
 * Drives a simulated device through its pseudo-terminal with plain open, poll, read and write
 * calls, and checks both ends: the bytes a client gets and what the device object reports about
 * itself. Line collects arriving bytes in got; Await searches that buffer and Take empties it, so
 * a test has to Take before waiting for text that an earlier reply also held. One test runs a
 * dialogue with a reopen and a power cycle, the other lets the line drop at a byte limit.
 */
#include "tools/sim/SimDevice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The tool's end of the line, as plain descriptor calls.
struct Line {
    int fd = -1;
    std::string got;
    bool hungUp = false;

    // O_NONBLOCK leaves the waiting to poll in Await; O_NOCTTY keeps the terminal from becoming
    // the test's controlling one.
    explicit Line(const std::string& path) { fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); }
    ~Line()
    {
        if (fd >= 0) ::close(fd);
    }
    void Send(const std::string& s) { ASSERT_EQ(::write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    // Reads until `text` has arrived (true) or the line is quiet for a few seconds.
    bool Await(const std::string& text)
    {
        char buf[4096];
        while (got.find(text) == std::string::npos) {
            pollfd p = {fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) {
                // Linux fails a read with EIO once the other end of a pseudo-terminal is closed. A
                // timeout returns earlier and leaves hungUp false, so a test can tell the two
                // apart.
                hungUp = n == 0 || errno == EIO;
                return false;
            }
            got.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }
    std::string Take()
    {
        std::string s;
        s.swap(got);
        return s;
    }
};

TEST(SimDevice, DialogueOverThePseudoTerminal)
{
    const fs::path dir = fs::temp_directory_path() / ("h5-sim-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    SimOptions o;
    o.promptSeconds = 30;
    o.transcriptFile = (dir / "transcript.txt").string();
    o.linkPath = (dir / "ttyDTU").string();
    CSimDevice device(o);
    std::string error;
    ASSERT_TRUE(device.Start(&error)) << error;
    ASSERT_EQ(fs::read_symlink(o.linkPath).string(), device.SlavePath());

    {
        Line line(o.linkPath);
        ASSERT_GE(line.fd, 0);
        ASSERT_TRUE(line.Await("'s' key"));
        line.Send("s");
        ASSERT_TRUE(line.Await("enter setting!\r\n"));
        line.Take();
        line.Send("\r\nAT+SHOW\r\n");
        ASSERT_TRUE(line.Await("RF MODEL: EC20\r\n\r\nOK\r\n"));
        EXPECT_NE(line.Take().find("\r\nDevice Type: 6350-L\r\n"), std::string::npos);
        line.Send("AT+LID=77\r\n");
        // The Take above removed the OK of AT+SHOW, which would otherwise satisfy this wait at
        // once.
        ASSERT_TRUE(line.Await("\r\nOK\r\n"));
    }
    EXPECT_TRUE(device.WaitForTranscript("AT+LID=77", 5s));
    EXPECT_EQ(device.Value("LORA ID"), "77");
    EXPECT_TRUE(device.InSettingMode());

    // The port can be opened again; a power cycle brings the prompt back.
    {
        Line line(device.SlavePath());
        line.Send("At+CSQ\r\n");
        ASSERT_TRUE(line.Await("+CSQ: 23,99\r\n\r\nOK\r\n"));
        device.PowerCycle();
        ASSERT_TRUE(line.Await("'s' key"));
        EXPECT_FALSE(device.InSettingMode());
    }
    device.Stop();
    // symlink_status looks at the link itself; following it would report a leftover dangling link
    // as absent too.
    EXPECT_FALSE(fs::exists(fs::symlink_status(o.linkPath)));

    std::ifstream file(o.transcriptFile);
    std::vector<std::string> lines;
    for (std::string l; std::getline(file, l);) lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"s", "AT+SHOW", "AT+LID=77", "At+CSQ"}));
    EXPECT_EQ(device.Transcript(), lines);
    fs::remove_all(dir);
}

TEST(SimDevice, HangsUpAfterTheGivenNumberOfBytes)
{
    SimOptions o;
    o.promptSeconds = 0;
    o.hangupAfterBytes = 100;
    CSimDevice device(o);
    ASSERT_TRUE(device.Start());
    Line line(device.SlavePath());
    line.Send("+++");
    ASSERT_TRUE(line.Await("enter setting!\r\n"));
    line.Send("\r\nAT+SHOW\r\n");
    EXPECT_FALSE(line.Await("\r\nOK\r\n"));
    EXPECT_TRUE(line.hungUp);
    // Nothing is taken from got here, so its size covers the whole session, the reply to +++
    // included.
    EXPECT_EQ(line.got.size(), 100u);
    EXPECT_TRUE(device.HungUp());
    EXPECT_EQ(device.BytesSent(), 100u);
}

}  // namespace
