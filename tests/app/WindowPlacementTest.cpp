// Where the window opens and how its place is kept in config.ini; which port it remembers.
#include "app/PortMemory.h"
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempFolder.h"

namespace {

// RECT is a plain struct without an operator==, so the four edges are compared one by one.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r)
{
    return FormatGeometry(r);
}

TEST(WindowPlacement, GeometryTextRoundTripsAndJunkIsRefused)
{
    // The text holds left, top, width and height, not the right and bottom edges: 200 - (-1200) =
    // 1400 and 840 - 40 = 800. A negative left is valid, as a screen can lie to the left of the
    // main one.
    const RECT r{-1200, 40, 200, 840};
    EXPECT_EQ(FormatGeometry(r), "-1200,40,1400,800");
    const auto back = ParseGeometry(FormatGeometry(r));
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(Same(*back, r)) << Show(*back);
    EXPECT_TRUE(ParseGeometry(" 10, 20 ,1400,800").has_value());
    // Refused are a wrong count of numbers, letters, other separators, a width of 50, a negative
    // height, a left edge far out, and text after the last number.
    for (const char* junk : {"", "10,20,1400", "10,20,1400,800,5", "a,b,c,d", "10,20,50,800", "10,20,1400,-800",
                             "10;20;1400;800", "999999999,0,1400,800", "10,20,1400,800x"})
        EXPECT_FALSE(ParseGeometry(junk).has_value()) << junk;
}

TEST(WindowPlacement, TheWindowStaysWithinTheWorkArea)
{
    // The area is 1366 wide and 728 - 27 = 701 high. A window that fits is only shifted: a right
    // edge at 1900 is 534 too far, so left goes from 900 to 366. One of 1400 by 800 does not fit:
    // FitToWorkArea cuts it to the area, while MoveIntoWorkArea keeps its size and puts its top
    // left at 0,27.
    const RECT area{0, 27, 1366, 728};  // a laptop's screen under its top bar, above a dock
    struct Case {
        const char* what;
        RECT wanted;
        RECT fitted;
        RECT moved;
    } const cases[] = {
        {"inside: kept", {100, 100, 1100, 700}, {100, 100, 1100, 700}, {100, 100, 1100, 700}},
        {"off to the right: moved in", {900, 100, 1900, 700}, {366, 100, 1366, 700}, {366, 100, 1366, 700}},
        {"above the top bar: moved down", {100, -50, 1100, 550}, {100, 27, 1100, 627}, {100, 27, 1100, 627}},
        {"on a screen that is gone", {-2000, 300, -1000, 900}, {0, 128, 1000, 728}, {0, 128, 1000, 728}},
        {"larger than the area: shrunk, or its top left kept",
         {50, 50, 1450, 850},
         {0, 27, 1366, 728},
         {0, 27, 1400, 827}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Same(FitToWorkArea(c.wanted, area), c.fitted))
            << c.what << ": " << Show(FitToWorkArea(c.wanted, area));
        EXPECT_TRUE(Same(MoveIntoWorkArea(c.wanted, area), c.moved))
            << c.what << ": " << Show(MoveIntoWorkArea(c.wanted, area));
    }
    // Left is (1366 - 1000) / 2 = 183; top is 27 + (701 - 600) / 2 = 77, the half dropped.
    EXPECT_TRUE(Same(CentreInWorkArea(1000, 600, area), RECT{183, 77, 1183, 677}))
        << Show(CentreInWorkArea(1000, 600, area));
    EXPECT_TRUE(Same(CentreInWorkArea(1400, 800, area), RECT{0, 27, 1366, 728}))
        << Show(CentreInWorkArea(1400, 800, area));
}

TEST(PortMemory, APortIsRememberedByItsAdaptersNameAndFoundAgainUnderAnyOfItsNames)
{
    TempFolder folder("dtu-ports");
    ASSERT_TRUE(folder.ok());
    const std::string device = folder.Write("ttyUSB1", "");
    // The link has the same file name as the by-id path below but lies in the test's folder, so
    // that text matches neither of the port's names. It leads to port 1 only by being followed to
    // the device.
    const std::string link = folder.Path("usb-FTDI_A50285BI-if00-port0");
    std::filesystem::create_symlink(device, link);

    std::vector<PortInfo> ports(2);
    ports[0].path = "/dev/ttyS0";
    ports[1].path = device;
    ports[1].byId = "/dev/serial/by-id/usb-FTDI_A50285BI-if00-port0";
    EXPECT_EQ(RememberedPortName(ports[0]), "/dev/ttyS0");
    EXPECT_EQ(RememberedPortName(ports[1]), "/dev/serial/by-id/usb-FTDI_A50285BI-if00-port0");
    // The found value is an index into ports, and -1 means no match, which is also the answer for
    // an empty name.
    struct Case {
        std::string name;
        int found;
    } const cases[] = {
        {"/dev/ttyS0", 0},
        {"/dev/serial/by-id/usb-FTDI_A50285BI-if00-port0", 1},
        {device, 1},
        {link, 1},  // another link to the listed device
        {"/dev/ttyUSB7", -1},
        {"COM2", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FindRememberedPort(ports, c.name), c.found) << c.name;
}

}  // namespace
