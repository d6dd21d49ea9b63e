/*
 * Turns recorded udev facts into port descriptions and compares them with the expected fields and
 * list texts. A fixture file is split into two maps, which reach the conversion as lookup
 * functions, so no device needs to be plugged in. The last test does without files and passes
 * made-up strings.
 */
#include "link/PortInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

namespace {

// A fixture file: udev properties as KEY=VALUE lines, the USB device's attributes as
// ATTRS{name}=value lines; '#' starts a comment.
struct UdevFixture {
    std::map<std::string, std::string> properties;
    std::map<std::string, std::string> attributes;
};

UdevFixture ReadFixture(const std::string& name)
{
    UdevFixture fixture;
    std::ifstream in(std::string(DTU_SOURCE_DIR) + "/tests/link/udev/" + name);
    // A missing file is reported but does not stop the run; the lookup of DEVNAME in InfoOf then
    // throws.
    EXPECT_TRUE(in) << name;
    for (std::string line; std::getline(in, line);) {
        // The first "=" splits the line, so a value may hold more of them.
        const std::size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        // Cuts off the six characters "ATTRS{" and the closing brace: "ATTRS{idVendor}" has 15, so
        // 15 - 7 = 8 are kept, "idVendor". An empty key fails the prefix test before back() is
        // reached.
        if (key.rfind("ATTRS{", 0) == 0 && key.back() == '}') fixture.attributes[key.substr(6, key.size() - 7)] = value;
        else fixture.properties[key] = value;
    }
    return fixture;
}

PortInfo InfoOf(const std::string& name)
{
    const UdevFixture f = ReadFixture(name);
    // The returned function refers to the map without copying it, so the fixture has to outlive
    // the conversion. An absent key reads as an empty string.
    auto lookup = [](const std::map<std::string, std::string>& map) {
        return [&map](const std::string& key) {
            const auto it = map.find(key);
            return it == map.end() ? std::string() : it->second;
        };
    };
    return PortInfoFromUdev(f.properties.at("DEVNAME"), lookup(f.properties), lookup(f.attributes));
}

TEST(PortInfo, UdevFactsNameTheAdapter)
{
    struct Case {
        const char* fixture;
        PortInfo expected;
        const char* item;
    };
    // The expected values go by position: path, product, maker, serial, by-id link, two that are
    // not compared, then vendor and product id. A field added in between would shift them.
    const Case cases[] = {
        {"ftdi.udev",
         {"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI",
          "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", false, "", "0403", "6001"},
         "COM3 /dev/ttyUSB0 (FT232R USB UART, FTDI, serial A50285BI, "
         "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0)"},
        // The vendor string is only its id: the database's name instead.
        {"ch340.udev",
         {"/dev/ttyUSB1", "USB Serial", "QinHeng Electronics", "", "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0",
          false, "", "1a86", "7523"},
         "COM3 /dev/ttyUSB1 (USB Serial, QinHeng Electronics, /dev/serial/by-id/usb-1a86_USB_Serial-if00-port0)"},
        // No udev data: the USB device's own attributes, trimmed.
        {"no-udev-data.udev",
         {"/dev/ttyACM0", "DTU Console", "Acme Devices", "0042", "", false, "", "1d50", "60c7"},
         "COM3 /dev/ttyACM0 (DTU Console, Acme Devices, serial 0042)"},
        // Only a by-path link: nothing to add.
        {"onboard.udev", {"/dev/ttyS0", "", "", "", "", false, "", "", ""}, "COM3 /dev/ttyS0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const PortInfo info = InfoOf(c.fixture);
        EXPECT_EQ(info.path, c.expected.path);
        EXPECT_EQ(info.product, c.expected.product);
        EXPECT_EQ(info.maker, c.expected.maker);
        EXPECT_EQ(info.serial, c.expected.serial);
        EXPECT_EQ(info.byId, c.expected.byId);
        EXPECT_EQ(info.usbVendorId, c.expected.usbVendorId);
        EXPECT_EQ(info.usbProductId, c.expected.usbProductId);
        // The number 3 becomes "COM3". Empty parts leave no stray comma, and with nothing to tell
        // the brackets go too.
        EXPECT_EQ(PortItemText(3, info), c.item);
    }
}

TEST(PortInfo, DescriptionLeavesOutWhatRepeatsAndKeepsToOneLine)
{
    PortInfo info;
    info.path = "/dev/ttyUSB0";
    info.product = "FTDI FT232R";
    info.maker = "FTDI";
    // The product already names the maker, so "FTDI" is not repeated.
    EXPECT_EQ(DescribePort(info), "FTDI FT232R");

    // A device string with a line break cannot break the list item.
    auto property = [](const std::string& key) {
        // The doubled backslash makes this the four characters \x0a, udev's way of writing a line
        // feed. It has to come out as a blank.
        return key == "ID_MODEL_ENC" ? std::string("Bad\\x0aName") : std::string();
    };
    auto none = [](const std::string&) { return std::string(); };
    EXPECT_EQ(PortInfoFromUdev("/dev/ttyUSB9", property, none).product, "Bad Name");

    // \x20 becomes a blank and \x5c a backslash; the cut-off \x2 has only one hex digit and stays
    // as written.
    EXPECT_EQ(DecodeUdevString("A\\x20B\\x5c\\x2"), "A B\\\\x2");
}

}  // namespace
