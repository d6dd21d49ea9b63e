// The worker thread against a scripted device: the receive side runs on a thread that plays the
// main thread, as the port's blocks would arrive there.
#include "link/Worker.h"

#include "link/DeviceDialog.h"
#include "params/ParameterTable.h"

#include "DialogFakes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Drives a real CWorker and CDeviceDialog against a fake port, with a FakeMainThread standing
// where the frame's thread would be. A job pushed to the queue is written by the worker; the
// port's write hook looks up the scripted reply and passes its blocks to OnReceive on the fake
// main thread. Dialog and worker meet in the shared receive buffer, pending kind and reply event,
// and what they did is read back from the log, the posted messages and the recorded job ends. A
// test normally sets its replies and flags, starts the worker, pushes jobs and then waits for a
// visible result, since everything runs on other threads.
class WorkerTest : public ::testing::Test {
protected:
    CJobQueue jobs;
    FakePort port;
    CReceiveBuffer rx;
    std::atomic<int> pending{KIND_NONE};
    CManualResetEvent event;
    std::atomic<int> multiplier{1};
    std::atomic<bool> loggedIn{true};
    LogSink log;
    // The worker calls this without a lock, so set it before pushing the job whose log line it is
    // to react to.
    std::function<void(const std::string&)> onLog;  // on the worker, after the line is kept
    FakeMainThread main;
    SecretTerms secrets;

    // The device: reply blocks by command; commands it does not know get no answer.
    std::mutex deviceMutex;
    // The key is the exact command text, line ends included. An entry is not used up: the same
    // command gets the same blocks each time until Reply replaces them.
    std::map<std::string, std::vector<std::string>> replies;

    // What the hand-overs did, and on which thread.
    std::mutex handMutex;
    std::vector<std::pair<std::string, std::string>> accepted;
    std::vector<std::string> handOvers;
    // Latches to false at the first hand-over off the main thread. It is also true when no
    // hand-over ran, so a test has to check that separately.
    bool allOnMain = true;

    // Each job's own end: serial, kind, outcome, and the idle notices sent by then.
    struct Done {
        std::uint64_t serial;
        int kind;
        JobOutcome outcome;
        int idleNotices;
    };
    std::vector<Done> done;

    std::unique_ptr<CDeviceDialog> dialog;
    // Declared after everything it refers to: members are destroyed in reverse order, so the
    // worker goes first, then the dialog, then the state they share.
    std::unique_ptr<CWorker> worker;

    void SetUp() override
    {
        CParameterTable table;
        table.BuildParameterTable();
        // Filled before the dialog is built; dialog and worker both receive the address of this
        // one member.
        secrets = SecretTermsFromTable(table);
        dialog = std::make_unique<CDeviceDialog>(DeviceDialogContext{
            .received = rx,
            .pendingKind = pending,
            .replyEvent = event,
            .jobs = jobs,
            .port = port,
            .loggedIn = loggedIn,
            .postLog = [this](const std::string& t) { log.Add(t); },
            .postUiState = [this](bool on, long group) { main.PostMessage(UM_UI_STATE, on ? 1 : 0, group); },
            .startLoginTimer = [] {},
            .stopLoginTimer = [] {},
            .texts = &kFakeTexts,
            .secrets = &secrets});
        // Plays the device. The blocks are copied out under the lock and queued after it is
        // released, so no reply is delivered while deviceMutex is held.
        port.onWrite = [this](const std::string& command) {
            std::vector<std::string> blocks;
            {
                std::lock_guard lock(deviceMutex);
                auto it = replies.find(command);
                if (it == replies.end()) return;
                blocks = it->second;
            }
            // Each block becomes its own OnReceive call, which lets a test split an answer into
            // pieces. The lambda owns a copy because the local vector is gone once this hook
            // returns.
            for (const std::string& block : blocks)
                main.Run([this, block] { dialog->OnReceive(block.data(), static_cast<int>(block.size())); });
        };
    }

    void TearDown() override
    {
        // The worker uses the main thread, so it is stopped while that thread still runs. It is
        // null if a test ended before creating one, and a test may already have stopped it, so
        // Stop has to bear a second call.
        if (worker) worker->Stop();
        main.Stop();
    }

    void Reply(const std::string& command, std::vector<std::string> blocks)
    {
        std::lock_guard lock(deviceMutex);
        replies[command] = std::move(blocks);
    }

    void HandOver(const std::string& what)
    {
        std::lock_guard lock(handMutex);
        handOvers.push_back(what);
        // Judges the calling thread, so this has to be called directly from the callback under
        // test.
        allOnMain = allOnMain && main.IsMainThread();
    }
    std::vector<std::string> HandOvers()
    {
        std::lock_guard lock(handMutex);
        return handOvers;
    }

    // The percentage shortens the reply waits: a 5000 ms write wait becomes 500 ms at 10 and 50 ms
    // at 1.
    void StartWorker(int timeoutScalePercent = 100)
    {
        worker = std::make_unique<CWorker>(
            WorkerContext{.jobs = jobs,
                          .port = port,
                          .received = rx,
                          .pendingKind = pending,
                          .replyEvent = event,
                          .timeoutMultiplier = multiplier,
                          .loggedIn = loggedIn,
                          .main = main,
                          .postLog =
                              [this](const std::string& t) {
                                  log.Add(t);
                                  // Runs inside the worker's own logging call, so the worker goes
                                  // no further until the hook returns.
                                  if (onLog) onLog(t);
                              },
                          .stopLoginTimer = [] {},
                          .texts = &kFakeTexts,
                          .recordAccepted =
                              [this](const std::string& name, const std::string& value) {
                                  {
                                      // The inner scope releases handMutex before HandOver locks
                                      // it again; std::mutex is not recursive, so holding it
                                      // across the call would deadlock.
                                      std::lock_guard lock(handMutex);
                                      accepted.emplace_back(name, value);
                                  }
                                  // Value updates are listed with the hand-overs too, so an empty
                                  // HandOvers() also shows that no value was accepted.
                                  HandOver("accepted");
                              },
                          .handOvers = {{KIND_READ_FOR_SAVE, [this] { HandOver("save"); }},
                                        {KIND_READ_FOR_LOAD, [this] { HandOver("load"); }},
                                        {KIND_NET_MODE, [this] { HandOver("netMode"); }}},
                          .secrets = &secrets,
                          .timeoutScalePercent = timeoutScalePercent,
                          .jobDone = [this](const CommandJob& job, JobOutcome outcome) { RecordDone(job, outcome); }});
        // In a helper this assertion only leaves the helper: the test is marked failed but its
        // body carries on.
        ASSERT_TRUE(worker->Start());
    }

    // The worker has taken every job and announced the queue empty again.
    bool WaitIdle(int notices)
    {
        // The count runs from the start of the test: the first notice comes after start-up, so a
        // test waiting out one job at a time expects n + 1 after job n. Jobs queued together can
        // share one notice.
        return WaitUntil([&] { return main.Count(UM_UI_STATE, 1, UI_GROUP_BUSY) >= notices; });
    }
    void RecordDone(const CommandJob& job, JobOutcome outcome)
    {
        // Counted before handMutex is taken, so the two locks are not nested. The number shows
        // whether the idle notice had already gone out when this job ended.
        const int idle = main.Count(UM_UI_STATE, 1, UI_GROUP_BUSY);
        std::lock_guard lock(handMutex);
        done.push_back({job.serial, job.kind, outcome, idle});
    }
    std::vector<Done> DoneJobs()
    {
        std::lock_guard lock(handMutex);
        return done;
    }
    bool AllOnMain()
    {
        std::lock_guard lock(handMutex);
        return allOnMain;
    }
    bool LogHas(const std::string& text)
    {
        return WaitUntil([&] { return log.Has(text); });
    }
};

TEST_F(WorkerTest, OneIdleNoticeUntilTheNextJob)
{
    StartWorker();
    ASSERT_TRUE(WaitIdle(1));
    // Several idle cycles later still just the one.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // That nothing more was sent cannot be waited for, hence the fixed sleep before this exact
    // count.
    EXPECT_EQ(main.Count(UM_UI_STATE, 1, UI_GROUP_BUSY), 1);

    Reply("At+VER\r\n", {"VER 2.1\r\nOK\r\n"});
    jobs.PushJob({KIND_VERSION, "At+VER\r\n", "", ""});
    ASSERT_TRUE(WaitIdle(2));
    EXPECT_EQ(main.Count(UM_UI_STATE, 0, UI_GROUP_BUSY), 1);
    // Busy before the command went out, idle after its reply.
    const std::vector<Message> messages = main.Messages();
    // Guards the indexing below. Message 0 is the start-up idle notice, 1 is busy (wParam 0) and 2
    // is idle again (wParam 1).
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[1].wParam, 0u);
    EXPECT_EQ(messages[2].wParam, 1u);
    EXPECT_TRUE(log.Has("send:At+VER\r\n"));
    EXPECT_TRUE(log.Has("VER 2.1\r\nOK\r\n"));
    EXPECT_EQ(pending.load(), KIND_NONE);
}

TEST_F(WorkerTest, NoIdleNoticeWhileLoggedOutOrClosed)
{
    // Each condition is tried alone: first logged out with the port open, then logged in with the
    // port closed. Either one must hold the notice back.
    loggedIn = false;
    StartWorker();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(main.Count(UM_UI_STATE), 0);

    port.open = false;
    loggedIn = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(main.Count(UM_UI_STATE), 0);

    port.open = true;
    // No job is pushed here, so the worker has to notice the reopened port in its own idle cycle.
    EXPECT_TRUE(WaitIdle(1));
}

struct WriteCase {
    const char* reply;
    const char* logged;
    // Whether this case must add an entry to the accepted values; independent of the logged
    // result.
    bool updates;
    const char* value = nullptr;  // the value written; nullptr: one of its own
};

TEST_F(WorkerTest, WriteResultsAndTheValueUpdate)
{
    // Result and value update are judged apart: "OK" followed by "ERROR" logs a save error, yet
    // the value counts as accepted because an OK line did arrive.
    const std::vector<WriteCase> cases = {
        {"OK\r\n", "[SaveSuccess]\r\n", true},
        {"OK\r\nERROR\r\n", "[SaveError]\r\n", true},
        {"ERROR\r\n", "[SaveError]\r\n", false},
        // An answer cut before its line end is not complete yet: it runs into the time-out.
        {"OK", "[OutTime]\r\n", false},
        // The echo of a value ending in "OK" is neither the answer nor an acceptance.
        {"AT+APN=TOK\r\n\r\nERROR\r\n", "[SaveError]\r\n", false, "TOK"},
        {"AT+APN=TOK\r\n\r\nOK\r\n", "[SaveSuccess]\r\n", true, "TOK"},
    };
    StartWorker(10);
    ASSERT_TRUE(WaitIdle(1));
    int n = 0;
    int updates = 0;
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.reply);
        ++n;
        // Generated values differ per case ("v1", "v2"), so an entry left by an earlier case
        // cannot pass for this one's.
        const std::string value = c.value ? c.value : "v" + std::to_string(n);
        const std::string command = "AT+APN=" + value + "\r\n";
        Reply(command, {std::string("AT+APN\r\n") + c.reply});
        const std::size_t before = log.Lines().size();
        jobs.PushJob({KIND_WRITE, command, "Access Point Name", value});
        // One notice from start-up plus one for each case so far; waiting here keeps the log lines
        // of two cases from mixing.
        ASSERT_TRUE(WaitIdle(n + 1));
        const std::vector<std::string> lines = log.Lines();
        ASSERT_EQ(lines.size(), before + 3);  // send line, echo, result
        EXPECT_EQ(lines[before], "send:" + command);
        EXPECT_EQ(lines[before + 2], c.logged);
        // The lock ends with the iteration. Held into the next case, it would block the callback
        // that records the accepted value.
        std::lock_guard lock(handMutex);
        // True only if exactly one entry was added. After the first two cases there are 2 entries;
        // the third adds none, so 2 == 3 fails and back() is not read.
        const bool updated = accepted.size() == static_cast<std::size_t>(updates + 1) &&
                             accepted.back().first == "Access Point Name" && accepted.back().second == value;
        EXPECT_EQ(updated, c.updates);
        updates = static_cast<int>(accepted.size());
    }
    EXPECT_TRUE(AllOnMain());
}

TEST_F(WorkerTest, ClockCommandUpdatesNoParameter)
{
    StartWorker();
    const std::string command = ClockCommand("2018/04/18,14:05:00");
    Reply(command, {"OK\r\n"});
    // The parameter name is left empty: the write succeeds and is logged, but there is no
    // parameter whose value could be updated.
    jobs.PushJob({KIND_WRITE, command, "", ""});
    EXPECT_TRUE(LogHas("[SaveSuccess]\r\n"));
    EXPECT_TRUE(HandOvers().empty());
}

TEST_F(WorkerTest, FactoryResetThenTheQueuedRead)
{
    StartWorker();
    ASSERT_TRUE(WaitIdle(1));
    Reply("\r\nAT+FACTORY\r\n", {"OK\r\n"});
    // The dots push the reply to 3034 bytes, over the 3000-byte mark up to which a configuration
    // is accepted without UM_SHOW_DONE.
    Reply("\r\nAT+SHOW\r\n", {"\r\nAccess Point Name: cmnet\r\n" + std::string(3000, '.') + "\r\nOK\r\n"});
    // Only the reset is pushed. The AT+SHOW among the port's writes is the read that follows a
    // successful reset by itself.
    jobs.PushJob({KIND_FACTORY, "\r\nAT+FACTORY\r\n", "", ""});
    ASSERT_TRUE(WaitUntil([&] { return main.Count(UM_SHOW_DONE) == 1; }));
    EXPECT_TRUE(log.Has("[FactorySuccess]\r\n"));
    ASSERT_TRUE(WaitIdle(2));
    EXPECT_EQ(port.Writes(), (std::vector<std::string>{"\r\nAT+FACTORY\r\n", "\r\nAT+SHOW\r\n"}));

    // Replaces the earlier OK, so the same command now fails.
    Reply("\r\nAT+FACTORY\r\n", {"ERROR\r\n"});
    jobs.PushJob({KIND_FACTORY, "\r\nAT+FACTORY\r\n", "", ""});
    EXPECT_TRUE(LogHas("[FactoryError]\r\n"));
}

TEST_F(WorkerTest, HandOversByKindRunOnTheMainThread)
{
    StartWorker();
    const std::string config = "\r\nAccess Point Name: cmnet\r\nOK\r\n";  // a short reply
    Reply("\r\nAT+SHOW\r\n", {config});
    Reply("AT+FINDNETMODE\r\n", {"+FINDNETMODE: 2\r\nOK\r\n"});
    Reply("\r\nat+quit\r\n", {"OK\r\n"});
    // The plain read has no hand-over registered, so five jobs leave just three entries, in the
    // order they were pushed.
    jobs.PushJob({KIND_READ_CONFIG, "\r\nAT+SHOW\r\n", "", ""});
    jobs.PushJob({KIND_READ_FOR_SAVE, "\r\nAT+SHOW\r\n", "", ""});
    jobs.PushJob({KIND_READ_FOR_LOAD, "\r\nAT+SHOW\r\n", "", ""});
    jobs.PushJob({KIND_NET_MODE, "AT+FINDNETMODE\r\n", "", ""});
    jobs.PushJob({KIND_QUIT, "\r\nat+quit\r\n", "", ""});
    // The quit is queued last, so waiting for the login group's notices lets the four jobs before
    // it finish first.
    ASSERT_TRUE(WaitUntil([&] { return main.Count(UM_UI_STATE, 0, UI_GROUP_LOGIN) == 2; }));
    EXPECT_EQ(HandOvers(), (std::vector<std::string>{"save", "load", "netMode"}));
    EXPECT_TRUE(AllOnMain());
    // 3000 bytes or fewer: accepted, not shown.
    EXPECT_EQ(main.Count(UM_SHOW_DONE), 0);
    // A reply not recognised as complete would show up here as a time-out line, even if the later
    // jobs still ran.
    EXPECT_TRUE(log.All().find("OutTime") == std::string::npos);
}

TEST_F(WorkerTest, UnansweredJobsTimeOut)
{
    // At 1 percent the configuration read below still gets 240 ms, because its full wait is 24000
    // ms.
    StartWorker(1);  // 50 ms for a short job
    // A read that ends in an error without the configuration is never complete.
    Reply("\r\nAT+SHOW\r\n", {"ERROR\r\n"});
    jobs.PushJob({KIND_READ_FOR_SAVE, "\r\nAT+SHOW\r\n", "", ""});
    EXPECT_TRUE(LogHas("[OutTime]\r\n"));
    EXPECT_TRUE(HandOvers().empty());

    // The port closed with a job in flight: nothing is written, the wait runs out.
    port.open = false;
    const std::size_t writes = port.Writes().size();
    jobs.PushJob({KIND_VERSION, "At+VER\r\n", "", ""});
    // An empty queue only means the job was taken, not that it ended; the wait on the log below
    // covers the end.
    ASSERT_TRUE(WaitUntil([&] { return jobs.size() == 0; }));
    // The send line is logged even though the closed port gets no write. The size check comes
    // first so that the last two lines can be indexed.
    EXPECT_TRUE(WaitUntil([&] {
        const auto lines = log.Lines();
        return lines.size() >= 2 && lines[lines.size() - 2] == "send:At+VER\r\n" && lines.back() == "[OutTime]\r\n";
    }));
    EXPECT_EQ(port.Writes().size(), writes);
    // Late bytes are still matched against the timed-out kind.
    EXPECT_EQ(pending.load(), KIND_VERSION);
}

TEST_F(WorkerTest, EachJobReportsItsOwnEndBeforeTheIdleNotice)
{
    StartWorker(1);  // 50 ms for a short job
    ASSERT_TRUE(WaitIdle(1));
    Reply("At+VER\r\n", {"VER 2.1\r\nOK\r\n"});
    const std::uint64_t first = jobs.PushJob({KIND_VERSION, "At+VER\r\n", "", ""});
    // No reply is scripted for this command, so it must end by time-out while the job before it is
    // answered.
    const std::uint64_t second = jobs.PushJob({KIND_RAW, "AT+NOBODY\r\n", "", ""});
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(jobs.LastSerial(), second);
    ASSERT_TRUE(WaitUntil([&] { return DoneJobs().size() == 2; }));
    const std::vector<Done> ends = DoneJobs();
    EXPECT_EQ(ends[0].serial, first);
    EXPECT_EQ(ends[0].kind, KIND_VERSION);
    EXPECT_EQ(ends[0].outcome, JobOutcome::Answered);
    EXPECT_EQ(ends[1].serial, second);
    EXPECT_EQ(ends[1].outcome, JobOutcome::TimedOut);
    // Both ends were known before the worker announced itself idle again.
    EXPECT_EQ(ends[1].idleNotices, 1);
    EXPECT_TRUE(WaitIdle(2));
}

TEST(JobQueue, APushEndsAWaitAndAStopRequestToo)
{
    CJobQueue jobs;
    std::atomic<bool> stop{false};
    const auto stopping = [&] { return stop.load(); };
    // With an empty queue and no stop request, a zero wait returns false at once.
    EXPECT_FALSE(jobs.WaitForJob(std::chrono::milliseconds(0), stopping));

    // Waits that only a push or a stop can end in a test's lifetime.
    std::thread pusher([&] { jobs.PushJob({KIND_VERSION, "At+VER\r\n", "", ""}); });
    // The push may land before or during the wait, and both must return true. With an hour's
    // limit, a lost wake-up hangs the test instead of slipping through.
    EXPECT_TRUE(jobs.WaitForJob(std::chrono::hours(1), stopping));
    pusher.join();
    CommandJob job;
    ASSERT_TRUE(jobs.PopJob(job));
    EXPECT_EQ(job.serial, 1u);

    std::thread stopper([&] {
        // The flag is set before the wake-up so that the woken waiter sees it. The other way round
        // it could find nothing changed and go back to sleep. The queue is empty again here, so
        // only the stop can end this wait.
        stop = true;
        jobs.Wake();
    });
    EXPECT_FALSE(jobs.WaitForJob(std::chrono::hours(1), stopping));
    stopper.join();
}

TEST_F(WorkerTest, AnAnswerJustAfterTheTimeOutIsNotTakenForTheNextCommand)
{
    StartWorker(1);  // 50 ms for a write
    // The device answers the first write just after the worker gave up on it.
    onLog = [this](const std::string& text) {
        if (text != "[OutTime]\r\n") return;
        // RunAndWait holds the worker inside its log call until the late answer has been received,
        // so it always lands between the time-out and the next command. The 6 is the byte count of
        // "\r\nOK\r\n".
        main.RunAndWait([this] { dialog->OnReceive("\r\nOK\r\n", 6); });
    };
    // The second write is answered with an error on purpose: if the late OK were credited to it,
    // it would log a success and "LORA Power" would be accepted. Only the third write can log a
    // success, which makes that line the end marker.
    Reply("AT+LPR=9\r\n", {"\r\nERROR\r\n"});
    Reply("AT+TADDR=3\r\n", {"\r\nOK\r\n"});
    jobs.PushJob({KIND_WRITE, "AT+LID=7\r\n", "LORA ID", "7"});
    jobs.PushJob({KIND_WRITE, "AT+LPR=9\r\n", "LORA Power", "9"});
    jobs.PushJob({KIND_WRITE, "AT+TADDR=3\r\n", "LORA TAddr", "3"});
    ASSERT_TRUE(LogHas("[SaveSuccess]\r\n"));
    std::vector<std::string> results;
    for (const std::string& line : log.Lines())
        if (line.rfind("[Save", 0) == 0 || line == "[OutTime]\r\n") results.push_back(line);
    EXPECT_EQ(results, (std::vector<std::string>{"[OutTime]\r\n", "[SaveError]\r\n", "[SaveSuccess]\r\n"}));
    // Read without a further wait, so this relies on the value being handed over before its
    // success line is logged.
    std::lock_guard lock(handMutex);
    EXPECT_EQ(accepted, (std::vector<std::pair<std::string, std::string>>{{"LORA TAddr", "3"}}));
    EXPECT_EQ(pending.load(), KIND_NONE);
}

TEST(JobTimeout, LongReadsAndTheMultiplier)
{
    // Configuration and log reads start from 24000 ms and the other kinds tested here from 5000
    // ms, times the multiplier: 8 x 24000 = 192000. A multiplier of 0 counts as 1, as the factory
    // case shows.
    EXPECT_EQ(JobTimeoutMs(KIND_READ_CONFIG, 1), 24000);
    EXPECT_EQ(JobTimeoutMs(KIND_READ_FOR_SAVE, 1), 24000);
    EXPECT_EQ(JobTimeoutMs(KIND_READ_FOR_LOAD, 8), 192000);
    EXPECT_EQ(JobTimeoutMs(KIND_READ_LOG, 1), 24000);
    EXPECT_EQ(JobTimeoutMs(KIND_WRITE, 1), 5000);
    EXPECT_EQ(JobTimeoutMs(KIND_WRITE, 4), 20000);  // 2400 baud
    EXPECT_EQ(JobTimeoutMs(KIND_FACTORY, 0), 5000);
    EXPECT_EQ(JobTimeoutMs(KIND_RAW, 2), 10000);
}

TEST_F(WorkerTest, StopEndsAReplyWaitAtOnceAndLeavesTheOwnerAlone)
{
    // 24000 ms x 1000 is over six hours, so only Stop can end the wait within the test. It is set
    // before the job is pushed, as the wait depends on it.
    multiplier = 1000;  // a wait of hours
    StartWorker();
    jobs.PushJob({KIND_READ_CONFIG, "\r\nAT+SHOW\r\n", "", ""});
    // Once the command is written and no reply is scripted, the worker has nothing left but its
    // reply wait.
    ASSERT_TRUE(WaitUntil([&] { return port.Writes().size() == 1; }));
    const std::size_t logged = log.Lines().size();
    const std::size_t messages = main.Messages().size();
    worker->Stop();
    EXPECT_FALSE(worker->IsRunning());
    // An interrupted wait is not a time-out: Stop must add neither a log line nor a message.
    EXPECT_EQ(log.Lines().size(), logged);
    EXPECT_EQ(main.Messages().size(), messages);
    // A late reply cannot reach a stopped worker's owner through it.
    jobs.PushJob({KIND_VERSION, "At+VER\r\n", "", ""});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The first job had already left the queue, so the one remaining is the job pushed after Stop,
    // which nobody takes.
    EXPECT_EQ(jobs.size(), 1u);
}

TEST_F(WorkerTest, SecretWriteIsMaskedInTheLog)
{
    StartWorker();
    // The device echoes the command, so the secret could reach the log twice: in the send line and
    // in the received block. The search over the whole log covers both.
    Reply("AT+PASSWORD=s3cr3t\r\n", {"AT+PASSWORD=s3cr3t\r\n", "OK\r\n"});
    jobs.PushJob({KIND_WRITE, "AT+PASSWORD=s3cr3t\r\n", "Password", "s3cr3t"});
    ASSERT_TRUE(LogHas("[SaveSuccess]\r\n"));
    EXPECT_TRUE(log.Has("send:AT+PASSWORD=******\r\n"));
    EXPECT_EQ(log.All().find("s3cr3t"), std::string::npos);
    std::lock_guard lock(handMutex);
    // Masking applies to the log only; the accepted value is handed over in clear.
    EXPECT_EQ(accepted, (std::vector<std::pair<std::string, std::string>>{{"Password", "s3cr3t"}}));
}

}  // namespace

namespace {

TEST_F(WorkerTest, AJobThatThrowsEndsOnlyThatJob)
{
    // Built by hand instead of through StartWorker because the log callback has to throw. The
    // dialog keeps its own callback, so only lines logged by the worker can fail.
    WorkerContext context{.jobs = jobs,
                          .port = port,
                          .received = rx,
                          .pendingKind = pending,
                          .replyEvent = event,
                          .timeoutMultiplier = multiplier,
                          .loggedIn = loggedIn,
                          .main = main,
                          .postLog =
                              [this](const std::string& t) {
                                  // Hit by the send line of the version job. An exception leaving
                                  // a thread's function would end the whole process, so the worker
                                  // has to catch it per job.
                                  if (t.find("At+VER") != std::string::npos) throw std::runtime_error("log broke");
                                  log.Add(t);
                              },
                          .stopLoginTimer = [] {},
                          .texts = &kFakeTexts,
                          .jobDone = [this](const CommandJob& job, JobOutcome outcome) { RecordDone(job, outcome); }};
    worker = std::make_unique<CWorker>(std::move(context));
    ASSERT_TRUE(worker->Start());
    Reply("At+CSQ\r\n", {"+CSQ: 20,0\r\nOK\r\n"});
    jobs.PushJob({KIND_VERSION, "At+VER\r\n", "", ""});
    // Queued behind the failing job to show that the same worker thread goes on to serve it.
    jobs.PushJob({KIND_SIGNAL, "At+CSQ\r\n", "", ""});
    EXPECT_TRUE(LogHas("+CSQ: 20,0\r\nOK\r\n"));
    EXPECT_TRUE(worker->IsRunning());
    EXPECT_TRUE(WaitIdle(1));
    const std::vector<Done> ends = DoneJobs();
    ASSERT_EQ(ends.size(), 2u);
    // Failed is distinct from TimedOut: the job ended through the exception, not by waiting for a
    // reply.
    EXPECT_EQ(ends[0].outcome, JobOutcome::Failed);
    EXPECT_EQ(ends[1].outcome, JobOutcome::Answered);
}

}  // namespace
