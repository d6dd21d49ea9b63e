// The device queries' answers read as the device sends them (CR LF lines).
#include "link/QueryAnswer.h"

#include <gtest/gtest.h>

namespace {

// The level counts in steps of 2 dBm from -113: 23 gives -113 + 2 * 23 = -67. The rows sit on both
// sides of each quality limit: 20 and 19, 15 and 14, 10 and 9.
TEST(QueryAnswer, SignalIsReadWithItsLevelAndBand)
{
    struct Case {
        const char* answer;
        // The line is kept even when its numbers are unusable; it is absent only when no +CSQ line
        // came, as with a bare ERROR.
        std::optional<std::string> line;
        std::optional<int> dbm;
        // An error rate of 99 means not known and reads as none, while 0 is a real value. Without
        // a valid level the rate is dropped too, as "32,8" shows.
        std::optional<int> ber;
        SignalQuality quality;
    };
    const Case cases[] = {
        {"\r\n+CSQ: 23,99\r\n\r\nOK\r\n", "+CSQ: 23,99", -67, std::nullopt, SignalQuality::Excellent},
        {"\r\n+CSQ: 20,0\r\n\r\nOK\r\n", "+CSQ: 20,0", -73, 0, SignalQuality::Excellent},
        {"\r\n+CSQ: 19,7\r\nOK\r\n", "+CSQ: 19,7", -75, 7, SignalQuality::Good},
        {"+CSQ: 15,3\r\nOK\r\n", "+CSQ: 15,3", -83, 3, SignalQuality::Good},
        {"+CSQ: 14,99\r\nOK\r\n", "+CSQ: 14,99", -85, std::nullopt, SignalQuality::Fair},
        {"+CSQ: 10,99\r\nOK\r\n", "+CSQ: 10,99", -93, std::nullopt, SignalQuality::Fair},
        {"+CSQ: 9,99\r\nOK\r\n", "+CSQ: 9,99", -95, std::nullopt, SignalQuality::Poor},
        {"+CSQ: 0,99\r\nOK\r\n", "+CSQ: 0,99", -113, std::nullopt, SignalQuality::Poor},
        // 99: the modem measured nothing; out of range is no level either.
        {"+CSQ: 99,99\r\nOK\r\n", "+CSQ: 99,99", std::nullopt, std::nullopt, SignalQuality::Unknown},
        {"+CSQ: 32,8\r\nOK\r\n", "+CSQ: 32,8", std::nullopt, std::nullopt, SignalQuality::Unknown},
        {"+CSQ: -1,x\r\nOK\r\n", "+CSQ: -1,x", std::nullopt, std::nullopt, SignalQuality::Unknown},
        {"+CSQ: 23\r\nOK\r\n", "+CSQ: 23", std::nullopt, std::nullopt, SignalQuality::Unknown},
        {"\r\nERROR\r\n", std::nullopt, std::nullopt, std::nullopt, SignalQuality::Unknown},
    };
    for (const Case& c : cases) {
        // Names the answer in a failure, since the rows share the same checks.
        SCOPED_TRACE(c.answer);
        const SignalReading signal = ReadSignal(c.answer);
        EXPECT_EQ(signal.line, c.line);
        EXPECT_EQ(signal.dbm, c.dbm);
        EXPECT_EQ(signal.ber, c.ber);
        EXPECT_EQ(QualityOf(signal), c.quality);
    }
}

TEST(QueryAnswer, SimNetModeAndRefusalAreReadFromCrLfLines)
{
    EXPECT_EQ(ReadSim("\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n").state, "SIM PIN");
    // The IMSI comes as a bare line of digits without a prefix; the closing OK must not be taken
    // for it.
    EXPECT_EQ(ReadSim("\r\n460012345678901\r\n\r\nOK\r\n").imsi, "460012345678901");
    EXPECT_EQ(ReadSim("\r\nOK\r\n").imsi, std::nullopt);
    EXPECT_EQ(ReadNetMode("\r\n+FINDNETMODE: 6\r\n\r\nOK\r\n"), "6");
    // A similar line without the exact "+FINDNETMODE:" prefix gives no mode.
    EXPECT_EQ(ReadNetMode("\r\nNETMODE: 6\r\nOK\r\n"), std::nullopt);
    EXPECT_TRUE(AnswerRefused("\r\nERROR\r\n"));
    // The word ERROR inside a longer line does not count as a refusal when the answer ends in OK.
    EXPECT_FALSE(AnswerRefused("\r\n+CME ERROR: 10\r\nOK\r\n"));
    // Blank lines and the final OK are left out of the log.
    EXPECT_EQ(LogLines("a\r\n\r\nb\r\nOK\r\n"), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
