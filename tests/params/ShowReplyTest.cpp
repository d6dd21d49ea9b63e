/*
 * Checks how a device's configuration reply is parsed into the parameter table. Reading starts at
 * a start label, either the access point line or the CDMA line; from there a row takes the text
 * between its label and the next CR LF, with outer blanks dropped. Rows that find no usable line
 * keep their value, so most tests fill the table with a marker value first and look for what
 * replaced it. ParseShowReply answers whether a start label was found, and ReadShowReply also
 * tells how far the read got.
 */
#include <gtest/gtest.h>

#include <string>

#include "params/ParameterTable.h"
#include "params/ShowReply.h"

namespace {

// No reply in these tests carries this value, so finding it in a row means the parse did not store
// there.
const std::string kOld = "old";

// A built table whose every row holds kOld, so a test can tell stored from left alone.
CParameterTable TableWithOldValues()
{
    CParameterTable table;
    table.BuildParameterTable();
    for (auto& entry : table) entry.second.value = kOld;
    return table;
}

// Passes the string's own size, so the length does not depend on a terminating zero.
bool Parse(const std::string& reply, CParameterTable& table, bool& bg36)
{
    return ParseShowReply(reply.c_str(), reply.size(), table, bg36);
}

TEST(ShowReply, ValueOfOneRow)
{
    // One reply and the value a single row must hold after it; kOld stands for a row that must be
    // left alone.
    struct Case {
        const char* what;
        std::string reply;
        const char* row;
        std::string expected;
    };
    // Put in front of most replies because nothing is read without a start label.
    const std::string start = "Access Point Name:cmnet\r\n";
    // An empty line and a missing line differ: the first stores an empty value, the second leaves
    // the old one. In the stray CR case the value runs up to the final CR LF, and trimming blanks
    // and CRs from its end leaves 5. A value of 100 characters is skipped whole and not shortened
    // to 99. Labels beginning with CR LF match at a line start only, so Secondary Server's Ip does
    // not feed Server's Ip.
    const Case cases[] = {
        {"blanks around the value dropped", start + "\r\nsms Phone1 No.:   123456  \r\n", "sms Phone1 No", "123456"},
        {"blanks inside kept", start + "\r\nsms Phone1 No.: 12 34 56\r\n", "sms Phone1 No", "12 34 56"},
        {"nothing before CR LF", start + "\r\nsms Phone1 No.:\r\n", "sms Phone1 No", ""},
        {"only blanks before CR LF", start + "\r\nsms Phone1 No.:    \r\n", "sms Phone1 No", ""},
        {"stray CR at the end dropped", start + "\r\nsms Phone1 No.: 5\r \r\r\n", "sms Phone1 No", "5"},
        {"99 characters stored", start + "\r\nCustom Register Info:" + std::string(99, 'x') + "\r\n", "RegisterInfo",
         std::string(99, 'x')},
        {"100 characters skipped", start + "\r\nCustom Register Info:" + std::string(100, 'x') + "\r\n", "RegisterInfo",
         kOld},
        {"100 with trailing blanks counts 100",
         start + "\r\nCustom Register Info:  " + std::string(100, 'x') + "  \r\n", "RegisterInfo", kOld},
        {"line without CR LF", start + "\r\nsms Phone1 No.: 123", "sms Phone1 No", kOld},
        {"label absent", start + "\r\nsms Phone2 No.: 2\r\n", "sms Phone1 No", kOld},
        {"start label row itself", "Access Point Name: cmiot \r\n", "Access Point Name", "cmiot"},
        {"text before the start label not read", "\r\nDevice Type:M5r20\r\nAccess Point Name:x\r\n", "Device Type",
         kOld},
        {"device type after the start label", start + "\r\nDevice Type: M5r20\r\n", "Device Type", "M5r20"},
        {"CDMA start label", "Whether module using CDMA mode: 0\r\nDevice Type:D1\r\n", "Device Type", "D1"},
        {"CDMA start leaves Access Point Name", "Whether module using CDMA mode: 0\r\n", "Access Point Name", kOld},
        {"server numbering", start + "\r\nServer1's Ip: 10.0.0.2\r\n", "Server2's Ip", "10.0.0.2"},
        {"label tied to the start of a line", start + "\r\nSecondary Server's Ip: 10.0.0.9\r\n", "Server's Ip", kOld},
        {"label without CR LF found mid-line", start + "xxDIO1 workmode: 3\r\n", "DIO1 workmode", "3"},
        {"bytes that are not UTF-8 kept", start + "\r\nCustom Register Info: \xff\xfe\x80z\r\n", "RegisterInfo",
         "\xff\xfe\x80z"},
        {"zero byte ends the text", start + std::string("\r\nsms Phone1 No.: 1\r\n\0\r\nsms Phone2 No.: 2\r\n", 40),
         "sms Phone2 No", kOld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CParameterTable table = TableWithOldValues();
        bool bg36 = false;
        // The parse succeeds in each case, also where the row is skipped: the result speaks for
        // the start label and not for single rows.
        EXPECT_TRUE(Parse(c.reply, table, bg36));
        EXPECT_EQ(table.ParameterAt(c.row).value, c.expected);
    }
}

TEST(ShowReply, MirrorRowAndDioRowTakeTheSameLine)
{
    CParameterTable table = TableWithOldValues();
    bool bg36 = false;
    // The first CR LF does double duty: it ends the empty access point value and begins the mirror
    // row's label, which includes CR LF. The DIO row's label has none and matches the same line.
    ASSERT_TRUE(Parse("Access Point Name:\r\nDIO1 workmode: 4\r\nDIO2 and mapping center: 1\r\n", table, bg36));
    EXPECT_EQ(table.ParameterAt("I/O1 Mode").value, "4");
    EXPECT_EQ(table.ParameterAt("DIO1 workmode").value, "4");
    EXPECT_EQ(table.ParameterAt("I/O2 control").value, "1");
    EXPECT_EQ(table.ParameterAt("DIO2 and mapping center").value, "1");
    EXPECT_EQ(table.ParameterAt("Access Point Name").value, "");
    EXPECT_EQ(table.ParameterAt("LORA ID").value, kOld);
}

TEST(ShowReply, WithoutStartLabelNothingChanges)
{
    CParameterTable table = TableWithOldValues();
    table.ParameterAt("RS485 port binding center");  // empty row: must stay empty
    bool bg36 = true;
    // Everything here but the start label looks like a proper reply. The other module's line must
    // not clear the flag, and the LORA ID line must not be stored.
    EXPECT_FALSE(Parse("\r\nDevice Type:M5r20\r\nRF MODEL: EC20\r\n\r\nLORA ID: 1\r\nOK\r\n", table, bg36));
    EXPECT_TRUE(bg36);
    // The row added above is recognised by its empty kind, since the built rows have one.
    for (const auto& [name, row] : table) EXPECT_EQ(row.value, row.kind.empty() ? "" : kOld) << name;
    // A null pointer with size zero is accepted input and counts as a reply without a start label.
    EXPECT_FALSE(ParseShowReply(nullptr, 0, table, bg36));
    EXPECT_FALSE(Parse("", table, bg36));
}

TEST(ShowReply, Bg36Flag)
{
    struct Case {
        const char* what;
        std::string reply;
        bool expected;
    };
    // The flag needs the whole marker line with its CR LF, located after the start label.
    const Case cases[] = {
        {"marker with CR LF", "Access Point Name:\r\nRF MODEL: BG36\r\nOK\r\n", true},
        {"marker at the very end without CR LF", "Access Point Name:\r\nRF MODEL: BG36", false},
        {"another module", "Access Point Name:\r\nRF MODEL: BG96\r\n", false},
        {"marker only before the start label", "RF MODEL: BG36\r\nAccess Point Name:\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from both values shows that a successful parse sets the flag as well as clears
        // it, so an earlier device's module does not stick.
        for (bool before : {false, true}) {
            CParameterTable table = TableWithOldValues();
            bool bg36 = before;
            EXPECT_TRUE(Parse(c.reply, table, bg36));
            EXPECT_EQ(bg36, c.expected);
        }
    }
}

TEST(ShowReply, ReadsAtMost8191BytesFromTheStartLabel)
{
    const std::string start = "Access Point Name:apn\r\n";
    const std::string phone1 = "\r\nsms Phone1 No.: 1\r\n";
    // fill so that phone 1's line ends exactly at byte 8191 of the working copy
    std::string reply = "junk before the start\r\n" + start;
    // The limit counts from the start label, so the junk in front is not included: 23 bytes of
    // start, 8147 of filler and 21 of phone 1's line make 8191. Phone 2's line lies wholly beyond
    // that.
    reply += std::string(8191 - start.size() - phone1.size(), 'p') + phone1;
    reply += "\r\nsms Phone2 No.: 2\r\n";
    // a line one byte longer than what is left: its final LF is cut off
    const std::string phone3 = "\r\nsms Phone3 No.: 333\r\n";
    // Here 23 + 8146 + 23 makes 8192, so the line keeps its CR but loses its LF and counts as
    // unfinished.
    const std::string straddle = start + std::string(8191 - start.size() - phone3.size() + 1, 'p') + phone3;

    CParameterTable table = TableWithOldValues();
    bool bg36 = false;
    ASSERT_TRUE(Parse(reply, table, bg36));
    EXPECT_EQ(table.ParameterAt("sms Phone1 No").value, "1");
    EXPECT_EQ(table.ParameterAt("sms Phone2 No").value, kOld);

    ASSERT_TRUE(Parse(straddle, table, bg36));
    EXPECT_EQ(table.ParameterAt("sms Phone3 No").value, kOld);

    // Both say that they were cut, and where: the last label the read saw.
    const ShowReplyRead cut = ReadShowReply(reply.data(), reply.size(), table, bg36);
    EXPECT_TRUE(cut.found && cut.cut);
    EXPECT_FALSE(cut.Complete());
    EXPECT_EQ(cut.lastRow, "sms Phone1 No");
    // Phone 3 is named although its value was not stored, because its label was still within the
    // limit.
    EXPECT_EQ(ReadShowReply(straddle.data(), straddle.size(), table, bg36).lastRow, "sms Phone3 No");
    const std::string whole = start + phone1;
    const ShowReplyRead read = ReadShowReply(whole.data(), whole.size(), table, bg36);
    EXPECT_TRUE(read.Complete());
    // The two rows are the access point and phone 1.
    EXPECT_EQ(read.rows, 2u);
    // A start label without a finished line is not a complete read, even though nothing was cut
    // off.
    const std::string nothing = "Access Point Name:";
    EXPECT_FALSE(ReadShowReply(nothing.data(), nothing.size(), table, bg36).Complete());
}

// The parse does not clear the table first: the second reply has no LORA Mode line, so the 1 from
// the first one stays while the other two values are replaced.
TEST(ShowReply, LaterReplyKeepsValuesItLacks)
{
    CParameterTable table;
    table.BuildParameterTable();
    bool bg36 = false;
    ASSERT_TRUE(Parse("Access Point Name:a\r\n\r\nLORA ID: 7\r\n\r\nLORA Mode: 1\r\n", table, bg36));
    ASSERT_TRUE(Parse("Access Point Name:b\r\n\r\nLORA ID: 8\r\n", table, bg36));
    EXPECT_EQ(table.ParameterAt("Access Point Name").value, "b");
    EXPECT_EQ(table.ParameterAt("LORA ID").value, "8");
    EXPECT_EQ(table.ParameterAt("LORA Mode").value, "1");
}

}  // namespace
