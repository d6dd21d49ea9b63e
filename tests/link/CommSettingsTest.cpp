/*
 * Checks serial line settings in three forms: the text, the CommSettings struct and the termios
 * flags. Parsing starts from what the struct already holds and overwrites the fields the text
 * names, or refuses the text and leaves the struct as it was. The termios test first sets flags
 * that the settings must remove, so clearing bits is checked as well as setting them.
 */
#include "link/CommSettings.h"

#include <gtest/gtest.h>

TEST(CommSettings, ReadsTheSettingsTextAndRefusesWhatTheLineCannotDo)
{
    EXPECT_EQ(FormatCommSettings(9600, 'N', 8, 1), "baud=9600 parity=N data=8 stop=1");

    struct Case {
        const char* text;
        bool ok;
        int baud;
        char parity;
        int data;
        int stop;
    };
    // The zeros in refused rows are not compared. Keys and parity are accepted in either case, and
    // parity is stored as a capital: "parity=e" gives 'E'.
    const Case cases[] = {
        {"baud=9600 parity=N data=8 stop=1", true, 9600, 'N', 8, 1},
        {"baud=115200 parity=e data=7 stop=2", true, 115200, 'E', 7, 2},
        {"BAUD=110 PARITY=M DATA=5 STOP=1", true, 110, 'M', 5, 1},
        {"baud=4000000 parity=S data=6 stop=2", true, 4000000, 'S', 6, 2},
        {"stop=2", true, 9600, 'N', 8, 2},  // fields left out keep their value
        {"baud=9600 parity=N data=8 stop=0", false, 0, 0, 0, 0},
        {"baud=9600 parity=N data=8 stop=1.5", false, 0, 0, 0, 0},
        {"baud=12345 parity=N data=8 stop=1", false, 0, 0, 0, 0},
        {"baud=0 parity=N data=8 stop=1", false, 0, 0, 0, 0},
        {"baud=-9600 parity=N data=8 stop=1", false, 0, 0, 0, 0},
        {"baud=9600 parity=X data=8 stop=1", false, 0, 0, 0, 0},
        {"baud=9600 parity=N data=4 stop=1", false, 0, 0, 0, 0},
        {"baud=9600 parity=N data=9 stop=1", false, 0, 0, 0, 0},
        {"baud=9600 parity=N data=8 stop=1 dtr=on", false, 0, 0, 0, 0},
        {"9600,N,8,1", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CommSettings s;
        // The base for partial text: "stop=2" keeps this 9600, and takes 'N' and 8 from the
        // struct's defaults.
        s.baud = 9600;
        const CommSettings before = s;
        ASSERT_EQ(ParseCommSettings(c.text, s), c.ok);
        if (c.ok) {
            EXPECT_EQ(s.baud, c.baud);
            EXPECT_EQ(s.parity, c.parity);
            EXPECT_EQ(s.dataBits, c.data);
            EXPECT_EQ(s.stopBits, c.stop);
        } else {
            // After "baud=12345" the rate must still read 9600, so a refused text leaves no
            // half-applied values behind.
            EXPECT_EQ(s.baud, before.baud);
            EXPECT_EQ(s.stopBits, before.stopBits);
        }
    }
}

TEST(CommSettings, TermiosFormCarriesEveryField)
{
    struct Case {
        char parity;
        int data;
        int stop;
        tcflag_t size;
        tcflag_t parityBits;
        bool inputCheck;
    };
    const Case cases[] = {
        {'N', 8, 1, CS8, 0, false},
        {'E', 7, 2, CS7, PARENB, true},
        {'O', 8, 1, CS8, PARENB | PARODD, true},
        {'M', 6, 1, CS6, PARENB | PARODD | CMSPAR, true},
        {'S', 5, 2, CS5, PARENB | CMSPAR, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.parity) + std::to_string(c.data));
        termios tio{};
        tio.c_cflag = CS8 | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;  // all to be replaced
        tio.c_lflag = ECHO | ICANON | ISIG;
        tio.c_iflag = ICRNL | IXON | INPCK;
        tio.c_oflag = OPOST;
        ApplyCommSettings(tio, CommSettings{19200, c.parity, c.data, c.stop});
        // CSIZE spans more than one bit, so the starting CS8 has to be masked out before a new
        // size is set. OR-ing in CS5, which is zero on Linux, would leave eight data bits.
        EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
        EXPECT_EQ(tio.c_cflag & (PARENB | PARODD | CMSPAR), c.parityBits);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.stop == 2);
        EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ((tio.c_iflag & INPCK) != 0, c.inputCheck);
        EXPECT_EQ(tio.c_iflag & (ICRNL | IXON), 0u);
        // ICANON would hold input back until a line end, and ECHO would send received bytes back
        // to the device.
        EXPECT_EQ(tio.c_lflag & (ECHO | ICANON | ISIG), 0u);
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B19200));
        EXPECT_EQ(tio.c_cc[VMIN], 1);
    }
}
