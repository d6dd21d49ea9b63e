// A reply with some values replaced reads back as asked, the rest byte for byte as it was; a
// value the text cannot carry is named, not written half.
#include <gtest/gtest.h>

#include "params/ParameterTable.h"
#include "params/ReplyEdit.h"
#include "params/ShowReply.h"
#include "tools/sim/SimConsole.h"

namespace {

// The simulated device's whole reply with two known values. Their lengths, 1 for "7" and 5 for
// "cmnet", enter the size calculation in the first test, so change them together.
std::string DeviceReply()
{
    SimOptions options;
    options.initialValues = {{"LORA ID", "7"}, {"Access Point Name", "cmnet"}};
    return CSimConsole(options, CSimConsole::Clock::now()).ShowReply();
}

// Reads a reply into a freshly built table, whose values are empty, so a row without a line in the
// reply comes out empty. The read's result and the module flag are dropped.
CParameterTable Parsed(const std::string& reply)
{
    CParameterTable table;
    table.BuildParameterTable();
    bool bg36 = false;
    ReadShowReply(reply.data(), reply.size(), table, bg36);
    return table;
}

TEST(ReplyEdit, NewValuesReadBackAndEveryOtherRowStays)
{
    const std::string reply = DeviceReply();
    const ReplyEdit edit =
        ReplyWithValues(reply, {{"LORA ID", "1024"}, {"Access Point Name", "site-a.apn"}, {"Password", "\xD6\xD0"}});
    ASSERT_TRUE(edit.ok()) << edit.refused;
    const CParameterTable before = Parsed(reply);
    const CParameterTable after = Parsed(edit.text);
    for (const auto& [name, row] : before) {
        const std::string expected = name == "LORA ID"             ? "1024"
                                     : name == "Access Point Name" ? "site-a.apn"
                                     : name == "Password"          ? "\xD6\xD0"
                                                                   : row.value;
        // Both tables come from the same build and hold the same names, so the lookup in the
        // second one cannot give null.
        EXPECT_EQ(after.FindParameter(name)->value, expected) << name;
    }
    // Only the three values' bytes changed: the rest of the text (blanks, line ends) is the reply's.
    const std::size_t grown = (4 - 1) + (10 - 5) + 2 - before.FindParameter("Password")->value.size();
    // With LORA ID going from 1 to 4 bytes, the access point from 5 to 10 and the password to 2,
    // the text grows by 3 + 5 + 2 less the old password's length. The arithmetic is unsigned, but
    // a wrapped difference still adds up to the right size.
    EXPECT_EQ(edit.text.size(), reply.size() + grown);
    EXPECT_EQ(ReplyWithValues(reply, {}).text, reply);
}

TEST(ReplyEdit, RowsLeftOutGoWithTheirLinesAlone)
{
    const std::string reply = DeviceReply();
    // The third argument lists rows to leave out. The name none must pass without a refusal,
    // unlike a value for a row the reply lacks, which is refused in the test below.
    const ReplyEdit edit = ReplyWithValues(reply, {{"LORA ID", "9"}}, {"Modem'sID number", "Dtu manage id", "none"});
    ASSERT_TRUE(edit.ok()) << edit.refused;
    CParameterTable table;
    table.BuildParameterTable();
    const std::set<std::string> before = RowsInReply(reply.data(), reply.size(), table);
    const std::set<std::string> after = RowsInReply(edit.text.data(), edit.text.size(), table);
    // Without both rows in the reply the two erases below would do nothing and the comparison
    // would prove little.
    EXPECT_TRUE(before.count("Modem'sID number") && before.count("Dtu manage id"));
    std::set<std::string> expected = before;
    expected.erase("Modem'sID number");
    expected.erase("Dtu manage id");
    EXPECT_EQ(after, expected);
    const CParameterTable old = Parsed(reply);
    const CParameterTable now = Parsed(edit.text);
    for (const std::string& name : after)
        EXPECT_EQ(now.FindParameter(name)->value, name == "LORA ID" ? "9" : old.FindParameter(name)->value) << name;
    // The two lines went, and nothing else.
    std::string lines = reply;
    // These are the labels as the reply spells them; the first differs from its row name by a
    // blank.
    for (const std::string label : {"\r\nModem's ID number:", "\r\nDtu manage id:"}) {
        const std::size_t at = lines.find(label);
        ASSERT_NE(at, std::string::npos) << label;
        // Cuts from the CR LF that begins the label up to, but not including, the next CR LF,
        // which stays to separate the neighbours. The search starts behind the label so that it
        // does not find the label's own CR LF.
        lines.erase(at, lines.find("\r\n", at + label.size()) - at);
    }
    EXPECT_EQ(edit.text, ReplyWithValues(lines, {{"LORA ID", "9"}}).text);
}

TEST(ReplyEdit, ValuesTheTextCannotCarryAreNamed)
{
    const std::string reply = DeviceReply();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> values;
        std::string refused;
    };
    // Each refused value would read back differently: the parse drops outer blanks, ends a value
    // at CR LF and skips 100 characters or more. The line break case would even bring in a second
    // LORA ID line.
    const Case cases[] = {
        {"blanks at the end", {{"LORA ID", "5 "}}, "LORA ID"},
        {"a line break", {{"Access Point Name", "a\r\nLORA ID:9"}}, "Access Point Name"},
        {"longer than the parse stores", {{"Access Point Name", std::string(100, 'x')}}, "Access Point Name"},
        {"a row the reply lacks", {{"no such row", "1"}}, "no such row"},
        {"the first bad one of several", {{"LORA ID", "2"}, {"Access Point Name", " x"}}, "Access Point Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReplyWithValues(reply, c.values).refused, c.refused);
    }
    // This text has no start label, so there is no line to put the value in and the row is named
    // as refused.
    EXPECT_EQ(ReplyWithValues("no configuration\r\n", {{"LORA ID", "1"}}).refused, "LORA ID");
}

}  // namespace
