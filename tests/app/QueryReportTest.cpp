// The device queries' answers in words: the texts of both languages, and the window's log and
// network-mode field after the queries against the simulated device.
#include "app/QueryReport.h"

#include "link/CommandJob.h"
#include "tests/app/FrameFixture.h"

namespace {

// Each row is run once in English and once in Chinese, and the line must hold all the pieces
// listed for that language. Pieces are matched as substrings, so a row can name just the part that
// matters to it. A row with no pieces demands an empty line: an ERROR answer and the version query
// put nothing into words.
TEST(QueryReport, AnswersReadAsWordsInBothLanguages)
{
    struct Case {
        int kind;
        const char* answer;
        std::vector<std::string> english;  // pieces the line holds; none: no line
        std::vector<std::string> chinese;
    };
    // The signal rows follow dBm = -113 + 2 × the first number of +CSQ: 23 gives -67, 12 gives -89
    // and 3 gives -107. The number 99 means that nothing was measured, so its row expects words in
    // place of a level.
    const Case cases[] = {
        {KIND_SIGNAL,
         "\r\n+CSQ: 23,99\r\n\r\nOK\r\n",
         {"Signal: +CSQ: 23,99, -67 dBm, excellent"},
         {"+CSQ: 23,99", "-67 dBm", "极好"}},
        {KIND_SIGNAL_RETRY, "\r\n+CSQ: 12,0\r\n\r\nOK\r\n", {"+CSQ: 12,0, -89 dBm, fair"}, {"-89 dBm", "一般"}},
        {KIND_SIGNAL, "\r\n+CSQ: 3,99\r\n\r\nOK\r\n", {"-107 dBm, poor"}, {"-107 dBm", "差"}},
        {KIND_SIGNAL,
         "\r\n+CSQ: 99,99\r\n\r\nOK\r\n",
         {"+CSQ: 99,99, no signal measured"},
         {"+CSQ: 99,99", "未测到信号"}},
        {KIND_SIGNAL, "\r\nERROR\r\n", {}, {}},
        {KIND_SIM, "\r\n+CPIN: READY\r\n\r\nOK\r\n", {"SIM card: ready."}, {"SIM卡：就绪"}},
        {KIND_SIM, "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n", {"waits for its PIN"}, {"PIN码"}},
        {KIND_SIM, "\r\n+CPIN: SIM PUK\r\n\r\nOK\r\n", {"waits for its PUK"}, {"PUK码"}},
        {KIND_SIM, "\r\n+CPIN: PH-SIM PIN\r\n\r\nOK\r\n", {"the device reports \"PH-SIM PIN\""}, {"“PH-SIM PIN”"}},
        {KIND_SIM, "\r\n460012345678901\r\n\r\nOK\r\n", {"IMSI 460012345678901"}, {"IMSI 460012345678901"}},
        {KIND_NET_MODE, "\r\n+FINDNETMODE: 6\r\n\r\nOK\r\n", {"Network mode: NB-IoT (6)"}, {"网络制式：NB-IoT（6）"}},
        {KIND_NET_MODE, "\r\n+FINDNETMODE: 2\r\n\r\nOK\r\n", {"code 2"}, {"代码 2"}},
        {KIND_VERSION, "\r\nSoftware Version: V2\r\n\r\nOK\r\n", {}, {}},
    };
    for (int language : {0, 1}) {
        LoadSettingsFrom(DTU_BUILD_DIR "/");
        UseLanguageValue(language);
        // The line takes its texts and mode names through these two functions, so no window is
        // needed here. Only mode "6" has a name; mode "2" gets nullopt, and its row shows the
        // fallback, the bare code.
        const QueryReportContext ctx{
            .text = [](const std::string& key) { return GetLangText("Query", key); },
            .netModeName = [](const std::string& mode) -> std::optional<std::string> {
                if (mode == "6") return "NB-IoT";
                return std::nullopt;
            },
        };
        for (const Case& c : cases) {
            const std::string line = QueryReportLine(c.kind, c.answer, ctx);
            SCOPED_TRACE(std::to_string(language) + " " + c.answer + " -> " + line);
            const std::vector<std::string>& pieces = language == 0 ? c.english : c.chinese;
            // The line has to be empty exactly when the row lists no pieces; without this check
            // such a row would pass with whatever text came back, since the loop over its pieces
            // does nothing.
            EXPECT_EQ(line.empty(), pieces.empty());
            EXPECT_EQ(line.find('{'), std::string::npos) << "a place left unfilled";
            for (const std::string& piece : pieces) EXPECT_NE(line.find(piece), std::string::npos) << piece;
        }
    }
    // The language is shared by the whole process, so English is put back for the tests that
    // follow. The loop has no ASSERT that could return early, so this is reached even when a row
    // fails.
    UseLanguageValue(0);
}

class QueryReportSessionTest : public FrameFixture {};

// The device's lines stay in the log; the words follow them, and the network-mode field names
// the mode by the form's list.
TEST_F(QueryReportSessionTest, QueriesShowTheirAnswersInWords)
{
    // The simulated device gets an answer for each query made below: signal 7 reads as -113 + 14 =
    // -99 dBm, the SIM waits for its PIN, and mode 6 has a name in the form's list.
    SimOptions options;
    options.promptSeconds = 0;
    options.signal = "7,99";
    options.simState = "SIM PIN";
    options.netMode = "6";
    options.rfModel = "BG36";  // the SIM query is At+CPIN?
    StartDevice(options);
    CreateFrame();
    OpenAndLogIn();
    Click("Load");
    // The queries start once the load has made the frame see a BG36 and the button is enabled. The
    // model matters here, because the SIM query's command depends on it and the transcript at the
    // end expects At+CPIN?.
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsBg36() && Find("CSQ")->IsEnabled(); }, std::chrono::seconds(30)))
        << LogText();
    Click("Operation");  // the page of the queries

    Click("CSQ");
    ASSERT_TRUE(PumpUntil([&] { return LogText().find("-99 dBm") != std::string::npos; })) << LogText();
    // The carriage return right after "7,99" picks out the device's own line; in the worded line a
    // comma follows instead. The device's line has to be the earlier of the two.
    EXPECT_LT(LogText().find("+CSQ: 7,99\r"), LogText().find("Signal: +CSQ: 7,99, -99 dBm, poor: the link may drop"))
        << LogText();
    ASSERT_TRUE(PumpUntil([&] { return Find("CPIN")->IsEnabled(); }));
    Click("CPIN");
    EXPECT_TRUE(PumpUntil([&] {
        return LogText().find("SIM card: locked, it waits for its PIN.") != std::string::npos;
    })) << LogText();
    ASSERT_TRUE(PumpUntil([&] { return Find("CPIN")->IsEnabled(); }));
    // This query is sent by giving the field the focus, not by a button. The field then shows the
    // name from the form's list, with the code in brackets.
    Find("FINDNETMODE")->UserSetFocus();
    ASSERT_TRUE(PumpUntil([&] { return Find("FINDNETMODE")->GetText() == "NB-IoT only (6)"; }))
        << Find("FINDNETMODE")->GetText();
    EXPECT_NE(LogText().find("+FINDNETMODE: 6\r"), std::string::npos);
    EXPECT_NE(LogText().find("Network mode: NB-IoT only (6)"), std::string::npos) << LogText();
    const std::vector<std::string> transcript = m_device->Transcript();
    ASSERT_GE(transcript.size(), 3u);
    // Logging in and loading have sent commands of their own, so only the last three are compared,
    // in the order the queries were made. The size check before this keeps end() - 3 inside the
    // transcript.
    EXPECT_EQ(std::vector<std::string>(transcript.end() - 3, transcript.end()),
              (std::vector<std::string>{"At+CSQ", "At+CPIN?", "AT+FINDNETMODE"}));
}

}  // namespace
