// The log pane on its own: time stamps, the text a saved log holds, and the file itself.
#include "app/LogPane.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "ui/Controls.h"

namespace {

using namespace std::chrono;

// 14:03:07.215 today, local time.
system_clock::time_point At(int second, int millis)
{
    // Starts from today's date and overwrites the time of day, so the result keeps a real local
    // date.
    std::tm local{};
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &local);
    local.tm_hour = 14;
    local.tm_min = 3;
    local.tm_sec = second;
    // A negative value lets mktime work out whether summer time applies at 14:03. The flag copied
    // from the current moment could be wrong on a changeover day and move the stamp by an hour.
    local.tm_isdst = -1;
    // time_t holds whole seconds here, so the milliseconds are added afterwards: At(9, 5) gives
    // 14:03:09.005.
    return system_clock::from_time_t(std::mktime(&local)) + milliseconds(millis);
}

struct Piece {
    const char* text;
    bool own;
};

class LogPaneTest : public ::testing::Test {
protected:
    LogPaneTest()
    {
        m_log.Attach(&m_pane);
        // The tests read the pane straight after feeding it, with no waiting or event pumping in
        // between.
        m_log.SetPaceMs(0);
    }
    // Each piece as the frame hands it over: the tool's own directly, the device's as posted.
    void Feed(const std::vector<Piece>& pieces)
    {
        for (const Piece& p : pieces) {
            if (p.own) m_log.Append(p.text);
            else m_log.OnPosted(p.text, false);
        }
    }

    // The clock below reads this field on each call, so a test moves time on by assigning to it.
    system_clock::time_point m_now = At(7, 215);
    CRichEditUI m_pane;
    CLogPane m_log{LogPaneContext{.now = [this] { return m_now; }}};
};

TEST_F(LogPaneTest, StampsStartEachOwnLineAndEachReply)
{
    // A reply split inside a number ("+CSQ: 2", then "3,99") gets one stamp at its start. When the
    // tool's text cuts into an unfinished device line, a CR LF is put in first, and the rest of
    // that line ("el") gets a stamp of its own. Device text that follows an unfinished tool text
    // carries on the same line unstamped.
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        const char* stamped;
    } const cases[] = {
        {"a command and its reply in blocks",
         {{"Send: At+CSQ\r\n", true}, {"At+CSQ\r\n+CSQ: 2", false}, {"3,99\r\nOK\r\n", false}},
         "[14:03:07.215] Send: At+CSQ\r\n[14:03:07.215] At+CSQ\r\n+CSQ: 23,99\r\nOK\r\n"},
        {"two lines of the tool at once",
         {{"Serial port open\r\nLogging in\r\n", true}},
         "[14:03:07.215] Serial port open\r\n[14:03:07.215] Logging in\r\n"},
        {"the tool's text after a device line that has not ended",
         {{"DIO2 high lev", false}, {"Serial port closed\r\n", true}, {"el\r\n", false}},
         "[14:03:07.215] DIO2 high lev\r\n[14:03:07.215] Serial port closed\r\n[14:03:07.215] el\r\n"},
        {"a device line after a tool's text that has not ended",
         {{"Send: ", true}, {"OK\r\n", false}},
         "[14:03:07.215] Send: OK\r\n"},
    };
    for (const Case& c : cases) {
        m_log.Clear();
        m_log.SetTimestamps(false);
        Feed(c.pieces);
        const std::string plain = m_pane.GetText();
        m_log.Clear();
        m_log.SetTimestamps(true);
        Feed(c.pieces);
        EXPECT_EQ(m_pane.GetText(), c.stamped) << c.what;
        // Without stamps, the same text less the stamps.
        std::string unstamped = c.stamped;
        // The stamp is 15 characters: 12 for the time, two brackets and a blank. Each pass removes
        // one stamp, so the loop ends when none is left.
        for (std::size_t at; (at = unstamped.find("[14:03:07.215] ")) != std::string::npos;) unstamped.erase(at, 15);
        EXPECT_EQ(plain, unstamped) << c.what;
    }
}

TEST_F(LogPaneTest, AStampIsTheTimeTheTextCameIn)
{
    m_log.SetTimestamps(true);
    m_log.Append("first\r\n");
    m_now = At(9, 5);
    m_log.OnPosted("reply\r\n", false);
    EXPECT_EQ(m_pane.GetText(), "[14:03:07.215] first\r\n[14:03:09.005] reply\r\n");
}

TEST_F(LogPaneTest, TheFileTextHasOneLineEndAndValidUtf8)
{
    // Each byte that fits no valid UTF-8 sequence becomes its own U+FFFD (EF BF BD): the cut-off
    // E5 B7 gives two, the surrogate ED A0 80 gives three.
    struct Case {
        const char* what;
        std::string pane;
        std::string file;
    } const cases[] = {
        {"the tool's CR LF and the device's CR CR LF", "Send: AT+SHOW\r\nAT+SHOW\r\r\nOK\r\n",
         "Send: AT+SHOW\nAT+SHOW\nOK\n"},
        {"a lone CR ends a line", "a\rb", "a\nb"},
        {"Chinese text stays as it is", "已登录\r\n", "已登录\n"},
        {"bytes that are no UTF-8", std::string("GBK \xB5\xC7 end\xE5\xB7"),
         "GBK \xEF\xBF\xBD\xEF\xBF\xBD end\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an overlong form and a surrogate", std::string("\xC0\xAF \xED\xA0\x80"),
         "\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        m_pane.SetText(c.pane);
        EXPECT_EQ(m_log.FileText(), c.file) << c.what;
    }
}

TEST_F(LogPaneTest, SavingWritesTheFileWholeOrSaysWhy)
{
    TempFolder folder("dtu-log");
    ASSERT_TRUE(folder.ok());
    m_log.Append("Send: AT+SHOW\r\n");
    // The old text is longer than the new one, so a save that overwrote without truncating would
    // leave its tail behind and fail the comparison.
    const std::string path = folder.Write("session.log", "an older log that is much longer than this one\n");
    std::string error;
    ASSERT_TRUE(m_log.SaveTo(path, &error)) << error;
    EXPECT_EQ(ReadWholeFile(path), "Send: AT+SHOW\n");

    EXPECT_FALSE(m_log.SaveTo(folder.Path("no such folder/session.log"), &error));
    EXPECT_NE(error.find("no such folder"), std::string::npos) << error;
    // The failed save to another path leaves the earlier file as it was.
    EXPECT_EQ(ReadWholeFile(path), "Send: AT+SHOW\n");
}

}  // namespace
