// The receive side: echo, the reply matching by pending kind, the device's prompts and the login.
#include "link/DeviceDialog.h"

#include "DialogFakes.h"
#include "ui/Controls.h"
#include "ui/PaintManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

struct UiState {
    bool on;
    long group;
    bool operator==(const UiState&) const = default;
};

// Wires a dialog to fakes and to state the tests can set and read. OnReceive is called directly,
// so a test plays the worker's part itself: it sets pending before a reply arrives and looks at
// the event and the job queue afterwards.
class DeviceDialogTest : public ::testing::Test {
protected:
    CReceiveBuffer rx;
    std::atomic<int> pending{KIND_NONE};
    CManualResetEvent event;
    CJobQueue jobs;
    FakePort port;
    // The UI callback below merely records, so tests flip this by hand where a login or logout is
    // meant to have taken effect.
    std::atomic<bool> loggedIn{false};
    LogSink log;
    std::vector<UiState> states;
    // Optional hook that runs in the middle of OnReceive, right after a state is recorded.
    std::function<void()> onUiState;
    int timerStarts = 0;
    int timerStops = 0;
    // Declared last: members are built in order and destroyed in reverse, so what the context and
    // its lambdas refer to outlives the dialog.
    CDeviceDialog dialog{DeviceDialogContext{
        .received = rx,
        .pendingKind = pending,
        .replyEvent = event,
        .jobs = jobs,
        .port = port,
        .loggedIn = loggedIn,
        .postLog = [this](const std::string& text) { log.Add(text); },
        .postUiState =
            [this](bool on, long group) {
                states.push_back({on, group});
                if (onUiState) onUiState();
            },
        .startLoginTimer = [this] { ++timerStarts; },
        .stopLoginTimer = [this] { ++timerStops; },
        .texts = &kFakeTexts,
    }};

    void Receive(const std::string& block) { dialog.OnReceive(block.data(), static_cast<int>(block.size())); }
    // Drains the queue, so a loop that calls it once per row starts the next row with an empty
    // one.
    std::vector<CommandJob> QueuedJobs()
    {
        std::vector<CommandJob> out;
        CommandJob job;
        while (jobs.PopJob(job)) out.push_back(job);
        return out;
    }
};

TEST_F(DeviceDialogTest, LoginByPromptStartsTheKeyTimerUntilTheDeviceEntersSettingMode)
{
    // While logged out with nothing awaited, the prompt opens a login: the dialog begins to wait,
    // starts the timer and empties the buffer. The UI hears nothing until the device confirms.
    Receive("boot...\r\nPress 's' key to enter setting\r\n");
    EXPECT_EQ(pending.load(), KIND_LOGIN_WAIT);
    EXPECT_EQ(timerStarts, 1);
    EXPECT_EQ(rx.Length(), 0u);
    EXPECT_TRUE(states.empty());

    Receive("ss");
    Receive("enter setting!\r\n");
    EXPECT_EQ(timerStops, 1);
    EXPECT_EQ(rx.Length(), 0u);
    EXPECT_EQ(states, (std::vector<UiState>{{true, 0}}));
    EXPECT_EQ(pending.load(), KIND_NONE);
    // Awaited replies are echoed; the prompt came while nothing was awaited.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"ss", "enter setting!\r\n"}));
}

TEST_F(DeviceDialogTest, LoginByEscapeSendsPlusesOutsideTheQueue)
{
    rx.AppendReceived(3, "old");
    dialog.OnLogin();
    // The bytes on the wire are the bare "+++"; the prefix and the line end appear in the log
    // alone.
    EXPECT_EQ(port.Writes(), (std::vector<std::string>{"+++"}));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"send:+++\r\n"}));
    EXPECT_EQ(pending.load(), KIND_LOGIN);
    EXPECT_EQ(timerStops, 1);
    EXPECT_EQ(rx.Length(), 0u);
    EXPECT_EQ(jobs.size(), 0u);

    Receive("\r\nenter setting!\r\n");
    EXPECT_EQ(states, (std::vector<UiState>{{true, 0}}));
    EXPECT_TRUE(event.IsSet());
    EXPECT_EQ(pending.load(), KIND_NONE);
}

TEST_F(DeviceDialogTest, EscapeRefusedStaysLoggedOut)
{
    dialog.OnLogin();
    // A refusal still ends the wait and sets the event, so a waiter is released, but no UI state
    // is posted.
    Receive("ERROR\r\n");
    EXPECT_TRUE(event.IsSet());
    EXPECT_EQ(pending.load(), KIND_NONE);
    EXPECT_TRUE(states.empty());
}

TEST_F(DeviceDialogTest, PromptWhileLoggedInChangesNothing)
{
    loggedIn = true;
    pending = KIND_VERSION;
    // The words stay in the buffer as ordinary reply text and the awaited kind is kept, so the
    // version answer can still complete.
    Receive("Press 's' key\r\n");
    EXPECT_EQ(pending.load(), KIND_VERSION);
    EXPECT_EQ(timerStarts, 0);
    EXPECT_TRUE(rx.Contains("'s' key"));
    EXPECT_TRUE(states.empty());
}

TEST_F(DeviceDialogTest, DeviceLeavingSettingModeLogsOutAndWinsOverThePrompt)
{
    loggedIn = true;
    Receive("Seting Timeout and quit\r\n");
    EXPECT_EQ(states, (std::vector<UiState>{{false, 0}}));
    EXPECT_EQ(log.All(), "[LeftSettingMode]\r\n");  // no reply awaited: the only word of it

    // Logged out by now, and the start-up prompt follows in the same buffer.
    loggedIn = false;
    states.clear();
    // The earlier time-out text is still in the buffer and is found again, which is why the logout
    // is posted a second time and the prompt starts no timer.
    Receive("Press 's' key\r\n");
    EXPECT_EQ(states, (std::vector<UiState>{{false, 0}}));
    EXPECT_EQ(timerStarts, 0);
    EXPECT_EQ(pending.load(), KIND_NONE);
    EXPECT_EQ(log.All(), "[LeftSettingMode]\r\n");  // said once

    // Logged in again, the next time-out is told again.
    pending = KIND_LOGIN;
    // Awaited as a login, this line is echoed and so stands between the two notes. It also ends
    // the wait, so the time-out that follows gets the dialog's note rather than an echo.
    Receive("enter setting!\r\n");
    loggedIn = true;
    Receive("Seting Timeout and quit\r\n");
    EXPECT_EQ(log.All(), "[LeftSettingMode]\r\nenter setting!\r\n[LeftSettingMode]\r\n");
}

// One reply, block by block, for a pending kind.
struct MatchCase {
    const char* what;
    int kind;
    // Fed one at a time, because matching works on the text gathered so far: "OK" may arrive as
    // "\r\nO" and "K".
    std::vector<std::string> blocks;
    // Whether the waiter is woken. A row with done but without eventSet gives up the wait
    // silently, leaving the waiter to run into its time-out.
    bool eventSet;
    bool done;
    std::optional<std::pair<int, std::string>> queued;
    std::vector<UiState> states = {};
    std::string command = {};  // the command sent, which an echoing device repeats
};

TEST_F(DeviceDialogTest, RepliesCompleteByPendingKind)
{
    // A write ends at an OK or ERROR line. A configuration read ends at an OK line that follows a
    // known label; an OK inside a value, as in "User name: OK", or ahead of the label does not
    // count. A failed signal query queues one retry under a kind of its own, and as
    // KIND_SIGNAL_RETRY queues nothing on ERROR, the retries cannot go on forever.
    const std::vector<MatchCase> cases = {
        {"write accepted", KIND_WRITE, {"AT+APN=x\r\n", "OK\r\n"}, true, true, {}},
        {"write refused", KIND_WRITE, {"ERROR\r\n"}, true, true, {}},
        {"write: OK waits for its line end", KIND_WRITE, {"\r\nOK"}, false, false, {}},
        {"write: OK and its line end in two blocks", KIND_WRITE, {"\r\nO", "K", "\r", "\n"}, true, true, {}},
        {"setting-mode text during a write does not log in", KIND_WRITE, {"enter setting!\r\n"}, false, false, {}},
        {"error line needs its line end", KIND_VERSION, {"ERROR"}, false, false, {}},
        {"OK inside a line ends nothing", KIND_RAW, {"xxOKyy\r\n", "OK yes\r\n"}, false, false, {}},
        {"an OK line ends the answer", KIND_RAW, {"xxOKyy\r\n\r\nOK\r\n"}, true, true, {}},
        {"SIM", KIND_SIM, {"+CIMI: 460\r\nOK\r\n"}, true, true, {}},
        {"read: values holding OK end nothing",
         KIND_READ_CONFIG,
         {"\r\n+SHOW\r\nAccess Point Name: BROKER.NET\r\nUser name: OK", "\r\nRegistration packet: TOKEN1\r\n"},
         false,
         false,
         {}},
        {"read: complete at the OK line after the last one",
         KIND_READ_CONFIG,
         {"\r\n+SHOW\r\nAccess Point Name: BROKER.NET\r\nRegistration packet: TOKEN1\r\n", "\r\nOK\r", "\n"},
         true,
         true,
         {}},
        {"read: an OK before the label belongs to something else",
         KIND_READ_CONFIG,
         {"OK\r\n", "Access Point Name: cmnet\r\n"},
         false,
         false,
         {}},
        {"read: CDMA label", KIND_READ_CONFIG, {"Whether module using CDMA mode: 0\r\nOK\r\n"}, true, true, {}},
        {"read: OK alone is not enough", KIND_READ_CONFIG, {"OK\r\n"}, false, false, {}},
        {"read: error is not an end", KIND_READ_CONFIG, {"ERROR\r\n"}, false, false, {}},
        {"factory OK queues one read",
         KIND_FACTORY,
         {"OK\r\n"},
         true,
         true,
         std::pair{KIND_READ_CONFIG, std::string("\r\nAT+SHOW\r\n")}},
        {"factory refused", KIND_FACTORY, {"ERROR\r\n"}, true, true, {}},
        {"factory: OK waits for its line end", KIND_FACTORY, {"\r\nOK"}, false, false, {}},
        {"read for save", KIND_READ_FOR_SAVE, {"Access Point Name: a\r\n", "OK\r\n"}, true, true, {}},
        {"read for load: label without OK waits", KIND_READ_FOR_LOAD, {"Access Point Name: a\r\n"}, false, false, {}},
        {"read for a file ending in error times out", KIND_READ_FOR_LOAD, {"ERROR\r\n"}, false, true, {}},
        {"read for save: error after the label waits",
         KIND_READ_FOR_SAVE,
         {"Access Point Name: a\r\nERROR\r\n"},
         false,
         false,
         {}},
        {"quit logs out", KIND_QUIT, {"OK\r\n"}, true, true, {}, {{false, 0}}},
        {"the echo of a prompt's words is no prompt",
         KIND_WRITE,
         {"AT+APN=Seting Timeout and quit\r\n", "\r\nOK\r\n"},
         true,
         true,
         {},
         {},
         "AT+APN=Seting Timeout and quit\r\n"},
        {"garbage is no answer", KIND_VERSION, {std::string("\x01OK\xff\x02\x1bOK\r\x00\x7f", 12)}, false, false, {}},
        {"net mode", KIND_NET_MODE, {"+FINDNETMODE: 2\r\nOK\r\n"}, true, true, {}},
        {"signal", KIND_SIGNAL, {"+CSQ: 20,99\r\nOK\r\n"}, true, true, {}},
        {"signal error retries once",
         KIND_SIGNAL,
         {"ERROR\r\n"},
         true,
         true,
         std::pair{KIND_SIGNAL_RETRY, std::string("At+CSQ\r\n")}},
        {"retry error does not retry", KIND_SIGNAL_RETRY, {"ERROR\r\n"}, true, true, {}},
        {"log file", KIND_READ_LOG, {"line\r\nOK\r\n"}, true, true, {}},
        {"unused kind", 14, {"OK\r\nERROR\r\n"}, false, false, {}},
        {"nothing awaited", KIND_NONE, {"OK\r\nERROR\r\n"}, false, false, {}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows share one fixture, so buffer, event and record are prepared anew. Arming with the
        // command lets its echo be told apart from the device's own words: an APN of "Seting
        // Timeout and quit" must not log out.
        rx.ArmReceived(c.command);
        event.Reset();
        states.clear();
        pending = c.kind;
        for (const std::string& block : c.blocks) Receive(block);
        // Sent for finished rows alone, as it could complete an open one. A second match would
        // show up below: KIND_QUIT would post {false, 0} twice, and KIND_FACTORY would queue a
        // second read.
        if (c.done) {
            // A finished reply is not matched again.
            Receive("OK\r\nERROR\r\n");
        }
        EXPECT_EQ(event.IsSet(), c.eventSet);
        // The KIND_NONE row is idle as well, though not marked done, because it began that way.
        EXPECT_EQ(pending.load() == KIND_NONE, c.done || c.kind == KIND_NONE);
        if (!c.done) {
            EXPECT_EQ(pending.load(), c.kind);
        }
        const std::vector<CommandJob> queued = QueuedJobs();
        if (c.queued) {
            ASSERT_EQ(queued.size(), 1u);
            EXPECT_EQ(queued[0].kind, c.queued->first);
            EXPECT_EQ(queued[0].command, c.queued->second);
        } else {
            EXPECT_TRUE(queued.empty());
        }
        EXPECT_EQ(states, c.states);
    }
}

TEST_F(DeviceDialogTest, ALateAnswerLeavesTheNextCommandWaiting)
{
    // The quit command timed out; its answer comes late, and the worker arms the next
    // command while the receive side is still busy with it.
    pending = KIND_QUIT;
    // Does what the worker does when it arms a command, while OnReceive is still handling the quit
    // answer. After posting the state the dialog must neither store KIND_NONE nor set the event,
    // since both belong to KIND_VERSION by then.
    onUiState = [this] {
        rx.ClearReceived();
        pending = KIND_VERSION;
        event.Reset();
    };
    Receive("\r\nOK\r\n");
    EXPECT_EQ(states, (std::vector<UiState>{{false, 0}}));
    EXPECT_EQ(pending.load(), KIND_VERSION);
    EXPECT_FALSE(event.IsSet());

    // The next command's own answer completes it.
    onUiState = nullptr;
    Receive("VER 1.0\r\nOK\r\n");
    EXPECT_EQ(pending.load(), KIND_NONE);
    EXPECT_TRUE(event.IsSet());
}

TEST_F(DeviceDialogTest, EchoOnlyWhileAwaitedAndUpToTheFirstZeroByte)
{
    Receive("unasked\r\n");
    EXPECT_TRUE(log.Lines().empty());

    pending = KIND_VERSION;
    // Twelve bytes: the seven of "VER 1.0", a zero and "tail". Without the explicit length the
    // string would stop at the zero. The log gets the first seven characters, while the buffer
    // keeps the whole block with the zero turned into a space.
    const std::string block("VER 1.0\0tail", 12);
    Receive(block);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"VER 1.0"}));
    EXPECT_EQ(rx.Text(), std::string("unasked\r\nVER 1.0 tail"));
    EXPECT_EQ(pending.load(), KIND_VERSION);

    // An empty block adds no log line, even with a reply still awaited.
    dialog.OnReceive(block.data(), 0);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(DeviceDialogTest, SetTimeQueuesTheClockCommandAsAWriteWithoutName)
{
    dialog.OnSetTime();
    const std::vector<CommandJob> queued = QueuedJobs();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, KIND_WRITE);
    EXPECT_TRUE(queued[0].name.empty());
    EXPECT_TRUE(queued[0].value.empty());
    // AT+EXCCLK="yyyy/mm/dd,hh:mm:ss",5\r\n
    const std::string& cmd = queued[0].command;
    // The current time is not known here, so the length and the fixed parts are compared: 11
    // characters of prefix, 19 of date and time, then the suffix from position 30. The length is
    // asserted first because substr(30) throws on a string shorter than that.
    ASSERT_EQ(cmd.size(), std::string("AT+EXCCLK=\"2018/04/18,14:05:00\",5\r\n").size());
    EXPECT_EQ(cmd.substr(0, 11), "AT+EXCCLK=\"");
    EXPECT_EQ(cmd.substr(30), "\",5\r\n");
    EXPECT_TRUE(port.Writes().empty());
}

TEST(FormatLocalTime, TwoDigitFieldsAndTheClockCommand)
{
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so month 3 is April and prints as "04".
    t.tm_year = 2018 - 1900;
    t.tm_mon = 3;
    t.tm_mday = 18;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 0;
    EXPECT_EQ(FormatLocalTime(t), "2018/04/18,14:05:00");
    EXPECT_EQ(ClockCommand(FormatLocalTime(t)), "AT+EXCCLK=\"2018/04/18,14:05:00\",5\r\n");
}

TEST(NetMode, TextBetweenTheMarkAndTheLineEnd)
{
    const std::string longLine = "\r\n+FINDNETMODE:" + std::string(50, 'x') + "\r\nOK\r\n";
    const std::string over100 = "\r\n+FINDNETMODE: 2\r\nOK\r\n" + std::string(80, ' ');
    // The mark includes the colon, so the echoed "AT+FINDNETMODE" is passed over and "3" is found.
    // The space after the colon is kept. longLine, at 71 bytes, is accepted with its text cut from
    // 50 to 39 characters, while over100, at 103 bytes, gives no value.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"+FINDNETMODE: 2\r\nOK\r\n", " 2"}, {"AT+FINDNETMODE\r\n\r\n+FINDNETMODE:3\r\n", "3"},
        {longLine, std::string(39, 'x')},    {over100, std::nullopt},
        {"+FINDNETMODE: 2", std::nullopt},   {"NETMODE: 2\r\nOK\r\n", std::nullopt},
    };
    for (const auto& [reply, expected] : cases) {
        SCOPED_TRACE(reply);
        EXPECT_EQ(NetModeText(reply.data(), reply.size()), expected);
    }
}

TEST(NetMode, ShowNetModeSetsTheControlAndKeepsItOnALongReply)
{
    CPaintManagerUI form;
    auto* root = new CVerticalLayoutUI;
    auto* edit = new CEditUI;
    edit->SetName("FINDNETMODE");
    edit->SetText("old");
    root->Add(edit);
    form.AttachDialog(root);

    CReceiveBuffer rx;
    const std::string over100 = "\r\n+FINDNETMODE: 4\r\nOK\r\n" + std::string(90, 'y');
    // At 113 bytes the reply yields no text, so the control keeps "old". The short reply further
    // down then changes the same control, which shows that the length, not a failed lookup, held
    // the first one back.
    rx.Assign(over100.data(), over100.size());
    ShowNetMode(form, rx);
    EXPECT_EQ(edit->GetText(), "old");

    const std::string reply = "\r\n+FINDNETMODE: 2\r\nOK\r\n";
    rx.Assign(reply.data(), reply.size());
    ShowNetMode(form, rx);
    EXPECT_EQ(edit->GetText(), " 2");

    CPaintManagerUI empty;
    empty.AttachDialog(new CVerticalLayoutUI);
    ShowNetMode(empty, rx);  // no such control: nothing happens
}

}  // namespace
