// The udev lines that name an adapter for the package's rule.
#include <gtest/gtest.h>

#include "cli/UdevRule.h"

namespace {

// A USB adapter whose ids are fixed; only the serial number differs between the cases.
PortInfo Adapter(const std::string& serial)
{
    PortInfo port;
    port.path = "/dev/ttyUSB0";
    port.product = "FT232R USB UART";
    port.serial = serial;
    port.usbVendorId = "0403";
    port.usbProductId = "6001";
    return port;
}

// A port without USB ids, which leaves a rule nothing to match: no lines are expected for it.
PortInfo OnBoard()
{
    PortInfo port;
    port.path = "/dev/ttyS0";
    return port;
}

TEST(UdevRule, LinesMatchTheAdapterByItsIdsAndAPlainSerial)
{
    struct Case {
        PortInfo port;
        std::string lines;
    };
    // Two rules are written per adapter. ATTRS in the tty rule also searches the parent devices,
    // where the USB ids are found, while ATTR in the usb rule reads the device itself.
    const Case cases[] = {
        {Adapter("A50285BI"),
         "# FT232R USB UART /dev/ttyUSB0\n"
         "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", ATTRS{serial}==\"A50285BI\", "
         "ENV{DTU6350_ADAPTER}=\"1\"\n"
         "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"0403\", ATTR{idProduct}==\"6001\", "
         "ATTR{serial}==\"A50285BI\", ENV{DTU6350_ADAPTER}=\"1\"\n"},
        // No serial, or one udev could not match as it stands: the ids alone, and the comment says so.
        {Adapter(""),
         "# FT232R USB UART /dev/ttyUSB0 (every adapter of this kind: it has no plain serial number)\n"
         "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", ENV{DTU6350_ADAPTER}=\"1\"\n"
         "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"0403\", ATTR{idProduct}==\"6001\", "
         "ENV{DTU6350_ADAPTER}=\"1\"\n"},
        {Adapter("A\"5*"), ""},
        {OnBoard(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port.serial);
        const std::string lines = AdapterRuleLines(c.port);
        // A quote would end the udev string early and * is a pattern there, so this serial must
        // not appear anywhere in the lines, the comment line included.
        if (c.port.serial == "A\"5*") EXPECT_EQ(lines.find("A\"5*"), std::string::npos) << lines;
        else EXPECT_EQ(lines, c.lines);
    }
}

}  // namespace
