#include "link/PortList.h"

#include "link/SerialPort.h"
#include "tests/link/PtyPair.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A small /sys/class/tty: each entry with a device behind it has a "device" link; serial-core
// ports also publish their UART type.
class FakeTtyClass : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("h5-tty-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "devices");
        Entry("ttyS0", true, "4");
        Entry("ttyS1", true, "0");  // legacy port without a chip
        Entry("ttyS10", true, "4");
        Entry("ttyS2", true, "4");
        Entry("ttyUSB0", true, nullptr);
        Entry("ttyACM1", true, nullptr);
        Entry("tty0", false, nullptr);  // a virtual console
        Entry("console", false, nullptr);
    }
    void TearDown() override { fs::remove_all(root); }

    void Entry(const char* name, bool device, const char* type) {
        const fs::path dir = root / "class" / name;
        fs::create_directories(dir);
        if (device)
            fs::create_directory_symlink(root / "devices", dir / "device");
        if (type)
            std::ofstream(dir / "type") << type << "\n";
    }

    fs::path root;
};

TEST_F(FakeTtyClass, ListsRealPortsInNaturalOrderAfterTheExtraOnes) {
    const auto items = ListSerialPortsFrom((root / "class").string(), "/dev", "/tmp/simA:/tmp/simB::/dev/ttyS0");
    const std::vector<std::string> expected = {
        "COM1 /tmp/simA",     "COM2 /tmp/simB",  "COM3 /dev/ttyS0", "COM4 /dev/ttyACM1",
        "COM5 /dev/ttyS2",    "COM6 /dev/ttyS10", "COM7 /dev/ttyUSB0",
    };
    EXPECT_EQ(items, expected);
    // The number after the first three characters names the port.
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(PortPathForNumber(std::atoi(items[i].c_str() + 3)), items[i].substr(items[i].find(' ') + 1));
    EXPECT_EQ(PortPathForNumber(0), "");
    EXPECT_EQ(PortPathForNumber(8), "");

    // Mapping follows the latest list.
    ListSerialPortsFrom((root / "class").string(), "/dev", "");
    EXPECT_EQ(PortPathForNumber(1), "/dev/ttyACM1");
    EXPECT_EQ(PortPathForNumber(5), "/dev/ttyUSB0");
    EXPECT_EQ(PortPathForNumber(6), "");
}

TEST(PortList, NaturalOrder) {
    EXPECT_TRUE(NaturalLess("ttyS2", "ttyS10"));
    EXPECT_FALSE(NaturalLess("ttyS10", "ttyS2"));
    EXPECT_TRUE(NaturalLess("ttyACM0", "ttyS0"));
    EXPECT_TRUE(NaturalLess("ttyS02", "ttyS3"));
    EXPECT_FALSE(NaturalLess("ttyS1", "ttyS1"));
}

// The list the application uses: DTU_EXTRA_PORTS first, and Open by number reaches the device.
TEST(PortList, ExtraPortsComeFirstAndOpenByNumber) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ::setenv("DTU_EXTRA_PORTS", pty.slavePath.c_str(), 1);
    const auto items = ListSerialPorts();
    ::unsetenv("DTU_EXTRA_PORTS");
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0], "COM1 " + pty.slavePath);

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

}  // namespace
