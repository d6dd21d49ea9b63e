/*
 * Pins down the built parameter table: its row counts and name order, the exact text of irregular
 * rows, and how lookup and insertion treat known and missing names. The tests work on tables of
 * their own from BuiltTable, so a row that one of them adds or edits does not reach another.
 * FindParameter gives null for a missing name while ParameterAt makes a row for it, so checks for
 * absence go through the former. The last test holds the secret names against the same table.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>

#include "params/ParameterTable.h"
#include "params/Secrets.h"

namespace {

CParameterTable BuiltTable()
{
    CParameterTable table;
    table.BuildParameterTable();
    return table;
}

TEST(ParameterTable, BuiltTableHasEveryRowInNameOrder)
{
    const CParameterTable table = BuiltTable();
    // Ends the test on a wrong count, since the step of 128 rows further down must stay inside the
    // table.
    ASSERT_EQ(table.size(), 188u);

    // Counts the rows by kind. The expected 109 + 78 + 1 gives the 188 above, and a mistyped kind
    // would show up as an additional entry in the map.
    std::map<std::string, int> kinds;
    for (const auto& [name, row] : table) {
        ++kinds[row.kind];
        EXPECT_TRUE(row.value.empty()) << name;
        EXPECT_TRUE(row.inUse) << name;
        EXPECT_GE(row.tab, 0) << name;
        EXPECT_LE(row.tab, 9) << name;
    }
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"Edit", 109}, {"Combobox", 78}, {"Line", 1}}));

    // Names sort by byte value: the blank after the A puts this name ahead of Access Point Name,
    // and lower-case letters come after upper-case ones. Position 128 counts from zero, so NBBand
    // is the 129th row, and a row added before it moves it.
    EXPECT_EQ(table.begin()->first, "A serial 2 port binding center");
    EXPECT_EQ(std::prev(table.end())->first, "sms Phone4 No");
    EXPECT_EQ(std::next(table.begin(), 128)->first, "NBBand");
}

TEST(ParameterTable, IrregularRowsAreExact)
{
    struct Case {
        const char* name;
        const char* command;
        const char* label;
        const char* kind;
        int tab;
    };
    const Case cases[] = {
        // servers are numbered one apart from their reply lines
        {"Server's Ip", "AT+IPAD", "\r\nServer's Ip:", "Edit", 1},
        {"Server2's Ip", "AT+IPAD1", "\r\nServer1's Ip:", "Edit", 1},
        {"Server5's Port", "AT+PORT4", "\r\nServer4's Port:", "Edit", 1},
        {"ThePPPauthentication", "AT+SVRCNT", "\r\nTotal Servers:", "Combobox", 1},
        // mirror rows share command and line with their DIO rows
        {"I/O1 Mode", "AT+DIOWORKMODE1", "\r\nDIO1 workmode:", "Combobox", 0},
        {"DIO1 workmode", "AT+DIOWORKMODE1", "DIO1 workmode:", "Combobox", 3},
        {"I/O3 control", "AT+DIOMAPC3", "\r\nDIO3 and mapping center:", "Combobox", 0},
        {"DIO3 and mapping center", "AT+DIOMAPC3", "DIO3 and mapping center:", "Combobox", 3},
        {"I/O selection", "", "", "Combobox", 0},
        // DIO channels other than the first
        {"The DIO4 data format", "AT+DIODATAFMT4", "The DIO4 data format:", "Combobox", 3},
        {"DIO5 upper threshold", "AT+DIOADCUPTHR5", "DIO5 upper threshold:", "Edit", 3},
        {"DIO2 output control result", "AT+DIOOUTPUTRSP2", "DIO2 output control result:", "Edit", 3},
        // labels without CR LF
        {"Mobus address", "AT+MBADDRESS", "Mobus address:", "Edit", 3},
        {"Access Point Name", "AT+APN", "Access Point Name:", "Edit", 4},
        // blanks before the colon
        {"ZigBee_Type", "AT+TYP", "\r\nZigBee_Type :", "Combobox", 7},
        {"Sms Center", "AT+SMSC", "\r\nSms Center :", "Edit", 5},
        {"Debug Level", "AT+DEBUG", "\r\nDebug Level :", "Combobox", 0},
        // worded apart from the control name
        {"Debugging  port", "AT+DEBUGPORT", "\r\nDebugging information out port:", "Combobox", 0},
        {"NBBand", "AT+NBIOTNBAND", "\r\nnb iot nband:", "Edit", 5},
        {"Dtumanagetransferprotocol", "AT+MANAPRO", "\r\nDtu manage transfer protocol:", "Combobox", 5},
        {"User Id", "AT+USERNAME", "\r\nPPP Authentication User Id:", "Edit", 4},
        // lower-case t kept in the command
        {"Protocolmodel", "At+PROMODE", "\r\nProtocol model:", "Combobox", 0},
        {"RegistrationAndHeart", "At+ENHRT", "\r\nRegistration and heart function:", "Combobox", 0},
        // plain rows on each remaining page
        {"A serial 2 port binding center", "AT+SERBINDCNT2", "\r\nA serial 2 port binding center:", "Combobox", 2},
        {"LORA ID", "AT+LID", "\r\nLORA ID:", "Edit", 6},
        {"GPS GPGLL", "AT+FGLL", "\r\nGPS GPGLL:", "Combobox", 8},
        {"DTU SMS administrator number", "AT+SMSADMNUM", "\r\nDTU SMS administrator number:", "Edit", 5},
        {"Device Type", "", "\r\nDevice Type:", "Line", 0},
    };
    const CParameterTable table = BuiltTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParameterRow* row = table.FindParameter(c.name);
        // Guards the dereferences below. A missing name ends the whole test, so the cases after it
        // are not compared.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->command, c.command);
        EXPECT_EQ(row->label, c.label);
        EXPECT_EQ(row->kind, c.kind);
        EXPECT_EQ(row->tab, c.tab);
    }
    // The row's name has two blanks, so the spelling with one must not be found: lookup takes the
    // exact name.
    EXPECT_EQ(table.FindParameter("Debugging port"), nullptr);
}

TEST(ParameterTable, AddParameterKeepsTheFirstRowOfAName)
{
    CParameterTable table = BuiltTable();
    // A value is entered first so that the last check can tell the untouched row from one replaced
    // or reset.
    table.ParameterAt("LORA ID").value = "17";
    // Page, kind, label and command all differ from the existing row's, so any field that was
    // overwritten would show.
    table.AddParameter(2, "Combobox", "LORA ID", "\r\nOther:", "AT+OTHER");

    EXPECT_EQ(table.size(), 188u);
    const ParameterRow* row = table.FindParameter("LORA ID");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->command, "AT+LID");
    EXPECT_EQ(row->label, "\r\nLORA ID:");
    EXPECT_EQ(row->kind, "Edit");
    EXPECT_EQ(row->tab, 6);
    EXPECT_EQ(row->value, "17");
}

TEST(ParameterTable, ParameterAtMakesAnEmptyRowForAMissingName)
{
    CParameterTable table = BuiltTable();
    EXPECT_EQ(table.FindParameter("RS485 port binding center"), nullptr);

    ParameterRow& row = table.ParameterAt("RS485 port binding center");
    EXPECT_EQ(table.size(), 189u);
    EXPECT_TRUE(row.command.empty());
    EXPECT_TRUE(row.value.empty());
    EXPECT_TRUE(row.label.empty());
    EXPECT_TRUE(row.kind.empty());
    // A second call with the name gives the same row by address and the count stays 189, so the
    // row is made once.
    EXPECT_EQ(&table.ParameterAt("RS485 port binding center"), &row);
    EXPECT_EQ(table.size(), 189u);
}

TEST(Secrets, OnlyPasswordRowsAreSecret)
{
    const CParameterTable table = BuiltTable();
    for (const char* name :
         {"Password", "Sms Daemon Password", "DTU SMS configure password", "On-line data", "Offline data"}) {
        EXPECT_TRUE(IsSecretParameter(name)) << name;
        // A listed name must also be a row of the table; a misspelt one would leave the real row
        // out of the list.
        EXPECT_NE(table.FindParameter(name), nullptr) << name;
    }
    // The match is exact and minds case: password differs from Password in one letter and is not
    // secret, and neither is the empty name.
    for (const char* name : {"password", "User Id", "Dtu manage id", ""}) EXPECT_FALSE(IsSecretParameter(name)) << name;
}

}  // namespace
