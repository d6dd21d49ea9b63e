#include "link/PortList.h"

#include "link/SerialPort.h"
#include "link/UdevPorts.h"
#include "tests/link/PtyPair.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

TtyRecord Tty(const char* name, bool device, const char* uartType)
{
    TtyRecord r;
    r.sysname = name;
    r.devnode = std::string("/dev/") + name;
    r.hasDevice = device;
    r.uartType = uartType ? uartType : "";
    r.info.path = r.devnode;
    return r;
}

// What udev lists under "tty": serial ports, a legacy port without a chip, virtual consoles.
std::vector<PortInfo> FoundPorts()
{
    return SerialPortsOf({
        Tty("ttyS0", true, "4"),
        Tty("ttyS1", true, "0"),  // legacy port without a chip
        Tty("ttyS10", true, "4"),
        Tty("ttyS2", true, "4"),
        Tty("ttyUSB0", true, nullptr),
        Tty("ttyACM1", true, nullptr),
        Tty("tty0", false, nullptr),  // a virtual console
        Tty("console", false, nullptr),
    });
}

TEST(PortList, ListsRealPortsInNaturalOrderAfterTheExtraOnes)
{
    const auto items = ListSerialPortsFrom(FoundPorts(), "/tmp/simA:/tmp/simB::/dev/ttyS0");
    const std::vector<std::string> expected = {
        "COM1 /tmp/simA",  "COM2 /tmp/simB",   "COM3 /dev/ttyS0",   "COM4 /dev/ttyACM1",
        "COM5 /dev/ttyS2", "COM6 /dev/ttyS10", "COM7 /dev/ttyUSB0",
    };
    EXPECT_EQ(items, expected);
    // The number after the first three characters names the port.
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(PortPathForNumber(std::atoi(items[i].c_str() + 3)), items[i].substr(items[i].find(' ') + 1));
    EXPECT_EQ(PortPathForNumber(0), "");
    EXPECT_EQ(PortPathForNumber(8), "");

    // Mapping follows the latest list.
    ListSerialPortsFrom(FoundPorts(), "");
    EXPECT_EQ(PortPathForNumber(1), "/dev/ttyACM1");
    EXPECT_EQ(PortPathForNumber(5), "/dev/ttyUSB0");
    EXPECT_EQ(PortPathForNumber(6), "");
}

// An extra port that is another name of a listed device (as a /dev/serial/by-id link is) takes
// its place with its description; a pseudo-terminal says so.
TEST(PortList, ExtraPortThatNamesAListedDeviceTakesItsPlace)
{
    PtyPair adapter, sim;
    ASSERT_TRUE(adapter.ok() && sim.ok());
    const fs::path link = fs::temp_directory_path() / ("dtu-by-id-" + std::to_string(::getpid()));
    fs::remove(link);
    fs::create_symlink(adapter.slavePath, link);
    PortInfo usb;
    usb.path = adapter.slavePath;
    usb.product = "FT232R USB UART";
    usb.serial = "A50285BI";
    PortInfo onboard;
    onboard.path = "/dev/ttyS0";

    // The window's own words in its language.
    EXPECT_EQ(ListSerialPortsFrom({usb}, sim.slavePath + ":" + link.string(), PortWords{"序列号", "伪终端"}),
              (std::vector<std::string>{"COM1 " + sim.slavePath + " (伪终端)",
                                        "COM2 " + link.string() + " (FT232R USB UART, 序列号 A50285BI, 伪终端 " +
                                            adapter.slavePath + ")"}));
    // The device under two names, and the simulated one twice: each listed once.
    const auto items = ListSerialPortsFrom({onboard, usb}, sim.slavePath + ":" + link.string() + ":" +
                                                               adapter.slavePath + ":" + sim.slavePath);
    fs::remove(link);
    const std::vector<std::string> expected = {
        "COM1 " + sim.slavePath + " (pseudo-terminal)",
        "COM2 " + link.string() + " (FT232R USB UART, serial A50285BI, pseudo-terminal " + adapter.slavePath + ")",
        "COM3 /dev/ttyS0",
    };
    EXPECT_EQ(items, expected);
    ASSERT_EQ(ListedPorts().size(), 3u);
    EXPECT_EQ(ListedPorts()[1].path, link.string());
    EXPECT_EQ(ListedPorts()[1].serial, "A50285BI");
}

TEST(PortList, NaturalOrder)
{
    EXPECT_TRUE(NaturalLess("ttyS2", "ttyS10"));
    EXPECT_FALSE(NaturalLess("ttyS10", "ttyS2"));
    EXPECT_TRUE(NaturalLess("ttyACM0", "ttyS0"));
    EXPECT_TRUE(NaturalLess("ttyS02", "ttyS3"));
    EXPECT_FALSE(NaturalLess("ttyS1", "ttyS1"));
}

// The list the application uses: DTU_EXTRA_PORTS first, and Open by number reaches the device.
TEST(PortList, ExtraPortsComeFirstAndOpenByNumber)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ::setenv("DTU_EXTRA_PORTS", pty.slavePath.c_str(), 1);
    const auto items = ListSerialPorts();
    ::unsetenv("DTU_EXTRA_PORTS");
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0], "COM1 " + pty.slavePath + " (pseudo-terminal)");

    struct NoOwner : IMessageTarget {
        bool PostMessage(UINT, WPARAM, LPARAM) override { return true; }
        LRESULT SendMessage(UINT, WPARAM, LPARAM) override { return 0; }
    } owner;
    CSerialPort port;
    ASSERT_TRUE(port.Open(&owner, 1, 9600, 'N', 8, 1, EV_RXCHAR | EV_CTS));
    EXPECT_EQ(port.PortNumber(), 1);
    EXPECT_EQ(port.SettingsText(), "baud=9600 parity=N data=8 stop=1");
    EXPECT_EQ(port.Write("s", 1), 1);
    EXPECT_EQ(pty.Receive(1), "s");
    port.Close();
    EXPECT_FALSE(port.Open(&owner, static_cast<int>(items.size()) + 1, 9600, 'N', 8, 1, EV_RXCHAR));
}

// Names with ':' (as /dev/serial/by-path has them) are one item when written "\:".
TEST(PortList, ExtraPortsSplitAtColonsButNotAtEscapedOnes)
{
    const std::string byPath = "/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0";
    struct Case {
        std::string list;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"", {}},
        {"/tmp/a", {"/tmp/a"}},
        {"/tmp/a:/tmp/b", {"/tmp/a", "/tmp/b"}},
        {"::/tmp/a::", {"/tmp/a"}},
        {EscapeExtraPort(byPath) + ":/tmp/b", {byPath, "/tmp/b"}},
        {R"(/tmp/back\slash\\:/tmp/b)", {R"(/tmp/back\slash\)", "/tmp/b"}},
        {"/tmp/lone\\x", {"/tmp/lone\\x"}},  // a backslash before anything else stays
    };
    for (const Case& c : cases) EXPECT_EQ(SplitExtraPorts(c.list), c.paths) << c.list;
    EXPECT_EQ(EscapeExtraPort("/a:b\\c"), "/a\\:b\\\\c");
    for (const std::string& path : {byPath, std::string("/x\\:y:\\")})
        EXPECT_EQ(SplitExtraPorts(EscapeExtraPort(path)), std::vector<std::string>{path});
}

}  // namespace
