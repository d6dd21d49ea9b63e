// The device's code page: bytes to person text and back, what a write may carry, and the log's
// stream of blocks.
#include "params/CodePage.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// "高电平" in GBK and in UTF-8.
const std::string kGbkHigh = "\xB8\xDF\xB5\xE7\xC6\xBD";
const std::string kUtf8High = "高电平";

TEST(CodePage, DeviceBytesShowAsPersonText)
{
    const CCodePage gbk("GBK");
    const std::pair<std::string, std::string> cases[] = {
        {"CMNET", "CMNET"},
        {kGbkHigh, kUtf8High},
        {"A" + kGbkHigh + "1", "A" + kUtf8High + "1"},
        // A byte that begins no character, alone and before ASCII it cannot pair with.
        {"\xC6", "\\xC6"},
        {"\xFF"
         "A",
         "\\xFFA"},
        // The first half of a character at the end.
        {"ab\xB8", "ab\\xB8"},
        // Terminal controls: nothing of them reaches a terminal.
        {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
        {"a\r\nb\tc\x7F", "a\\x0D\\x0Ab\\x09c\\x7F"},
        {std::string("a\0b", 3), "a\\x00b"},
        // A backslash stays itself unless it would read as an escape.
        {"C:\\dir", "C:\\dir"},
        {"\\x41", "\\\\x41"},
        {"\\\\", "\\\\\\"},
        {"\\\xC6", "\\\\\\xC6"},
        {"\\xZ1", "\\xZ1"},
    };
    for (const auto& [bytes, shown] : cases) {
        EXPECT_EQ(gbk.ToPerson(bytes), shown) << shown;
        const CCodePage::Encoded back = gbk.ToDevice(shown);
        EXPECT_TRUE(back.ok()) << shown;
        EXPECT_EQ(back.bytes, bytes) << shown;
    }
    // Text for reading: line ends kept, a backslash single.
    EXPECT_EQ(gbk.ToPerson("a\r\n\x1B\t\\\\", CCodePage::Breaks::Kept), "a\r\n\\x1B\t\\\\");
}

TEST(CodePage, PersonTextBecomesDeviceBytesOrNamesTheCharacterItCannotHold)
{
    const CCodePage gbk("GBK");
    EXPECT_EQ(gbk.ToDevice(kUtf8High).bytes, kGbkHigh);
    EXPECT_EQ(gbk.ToDevice("\\xB8\\xdf").bytes, "\xB8\xDF");
    const std::pair<std::string, std::string> refused[] = {
        {"ab한cd", "한"},
        {"😀", "😀"},
        {"\xE9t\xE9", "\\xE9"},  // Latin-1 bytes are no UTF-8 text
        // A C1 control (here CSI) is named escaped, so that the refusal drives no terminal.
        {"a\xC2\x9B"
         "31m",
         "\\xC2\\x9B"},
    };
    for (const auto& [text, character] : refused) {
        const CCodePage::Encoded encoded = gbk.ToDevice(text);
        EXPECT_FALSE(encoded.ok()) << text;
        EXPECT_EQ(encoded.refused, character) << text;
    }
}

// Every byte string, person text, and back: the same bytes, for each kind of code page.
TEST(CodePage, PersonTextAlwaysReadsBackIntoTheSameBytes)
{
    std::mt19937 random(20);
    const char* alphabet[] = {"\\",       "x",  "4",   "1", "\xB8", "\xDF", "\x80", "\x81\x30\x81\x30",
                              "\xC2\x85", "\r", "\x1B"};
    for (const char* name : {"GBK", "GB18030", "UTF-8", "ISO-8859-1", "BIG5"}) {
        const CCodePage page(name);
        ASSERT_TRUE(page.IsUsable()) << name;
        for (int round = 0; round < 2000; ++round) {
            std::string bytes;
            const int length = static_cast<int>(random() % 10);
            for (int i = 0; i < length; ++i) {
                if (random() % 3 == 0) bytes += static_cast<char>(random() % 256);
                else bytes += alphabet[random() % std::size(alphabet)];
            }
            const std::string shown = page.ToPerson(bytes);
            for (const char c : shown) ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << name;
            EXPECT_EQ(page.ToDevice(shown).bytes, bytes) << name << " " << shown;
        }
    }
}

TEST(CodePage, AWriteMayCarryTheCodePagesTextButNoControlOrBrokenCharacter)
{
    using What = CCodePage::Unsendable::What;
    struct Case {
        const char* page;
        std::string bytes;
        What what;
        const char* shown;
    } cases[] = {
        {"GBK", kGbkHigh, What::None, ""},
        // Lead bytes in 0x80..0x9F begin characters of GBK: judged on characters, not bytes.
        {"GBK", "\x81\x40\x9F\xA1", What::None, ""},
        {"GBK", "ab\xC6", What::NotText, "\\xC6"},
        {"GBK", "a\x1B[2J", What::Control, "\\x1B"},
        {"GBK", "a\tb", What::Control, "\\x09"},
        {"UTF-8", "\xC2\x85", What::Control, "\\xC2\\x85"},
        {"UTF-8", "\xC3\xA9", What::None, ""},
        {"ISO-8859-1",
         "\x9B"
         "31m",
         What::Control, "\\x9B"},
    };
    for (const Case& c : cases) {
        const CCodePage::Unsendable found = CCodePage(c.page).FirstUnsendable(c.bytes);
        EXPECT_EQ(found.what, c.what) << c.page << " " << c.shown;
        EXPECT_EQ(found.shown, c.shown) << c.page;
    }
}

TEST(CodePage, OnlyCodePagesThatHoldAsciiPlainlyAreUsable)
{
    const std::pair<const char*, bool> cases[] = {
        {"GBK", true},    {"gb18030", true},      {"UTF-8", true},          {"CP936", true},         {"UTF-16", false},
        {"UTF-7", false}, {"ISO-2022-CN", false}, {"GBK//TRANSLIT", false}, {"no-such-page", false}, {"", false},
    };
    for (const auto& [name, usable] : cases) EXPECT_EQ(CCodePage(name).IsUsable(), usable) << name;
}

// A terminal whose charset is not UTF-8 gets its own bytes; what it cannot show stays escaped.
TEST(CodePage, PersonTextInAnotherCharset)
{
    const CCodePage gbk("GBK");
    const CCodePage latin1("ISO-8859-1");
    EXPECT_EQ(gbk.ToPerson(kGbkHigh, CCodePage::Breaks::Escaped, CCodePage("GB18030")), kGbkHigh);
    const std::string shown =
        CCodePage("UTF-8").ToPerson("caf\xC3\xA9 \xE9\xAB\x98", CCodePage::Breaks::Escaped, latin1);
    EXPECT_EQ(shown, "caf\xE9 \\xE9\\xAB\\x98");
    EXPECT_EQ(CCodePage("UTF-8").ToDevice(shown, latin1).bytes, "caf\xC3\xA9 \xE9\xAB\x98");
}

TEST(CodePage, TheLogStreamWaitsForTheRestOfACutCharacter)
{
    CDeviceTextStream stream;
    EXPECT_EQ(stream.Feed("Level: \xB8"), "Level: ");
    EXPECT_EQ(stream.Feed("\xDF\xB5\xE7\xC6\xBD\r\n"), "高电平\r\n");
    EXPECT_EQ(stream.Feed("\xC6"), "");
    EXPECT_EQ(stream.Feed("!"), "\\xC6!");
    stream.Feed("\xB8");
    stream.Reset();
    EXPECT_EQ(stream.Feed("A"), "A");
}

TEST(CodePage, TheRunsCodePageIsGbkUntilAnotherIsChosen)
{
    EXPECT_EQ(DeviceCodePage().Name(), "GBK");
    EXPECT_FALSE(UseDeviceCodePage("UTF-16"));
    EXPECT_EQ(DeviceCodePage().Name(), "GBK");
    ASSERT_TRUE(UseDeviceCodePage("UTF-8"));
    EXPECT_EQ(DeviceCodePage().ToPerson("\xC3\xA9"), "é");
    ASSERT_TRUE(UseDeviceCodePage("GBK"));
}

}  // namespace
