// One run of writes on its own: the backup first, the writes, the check, and a verdict for
// every queued write whatever ends the run.
#include "app/WriteRun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "params/Backups.h"
#include "tests/support/TempFolder.h"
#include "tools/sim/SimConsole.h"

namespace {

// A run with a fake queue: what it pushes, drops and logs.
struct RunFixture {
    TempFolder folder{"dtu-run"};
    CParameterTable table;
    std::vector<CommandJob> queue;
    std::vector<std::string> log;
    std::map<std::string, std::string> recorded;
    std::string checkedReply;
    std::vector<WriteReport> reports;
    // Counts the requests to abort and does nothing else; a test hands in the result of the job in
    // flight itself.
    int aborts = 0;
    std::uint64_t serial = 0;
    // Declared last because Context() captures this and takes the table's address: the members its
    // functions use are built before the run and outlive it.
    CWriteRun run{Context()};

    RunFixture() { table.BuildParameterTable(); }

    WriteRunContext Context()
    {
        WriteRunContext ctx;
        // The job is stored with the same serial that is returned, so the result Answer hands back
        // later carries the number the run was given. Serials start at 1.
        ctx.pushJob = [this](const CommandJob& job) {
            queue.push_back(job);
            queue.back().serial = ++serial;
            return serial;
        };
        // Swapping empties the queue and hands over the jobs not yet taken in one step. The run
        // needs them to give each of those writes its verdict.
        ctx.dropQueued = [this] {
            std::vector<CommandJob> dropped;
            dropped.swap(queue);
            return dropped;
        };
        ctx.abortInFlight = [this] { ++aborts; };
        ctx.postLog = [this](const std::string& text) { log.push_back(text); };
        // The text is the section and key followed by six places, so the log shows which text was
        // used and the values in the order they were passed. Places without a value stay as %s.
        ctx.langText = [](const std::string& section, const std::string& key, const char*) {
            return section + "/" + key + " %s %s %s %s %s %s";
        };
        ctx.table = &table;
        ctx.recordReported = [this](const std::string& name, const std::string& value) { recorded[name] = value; };
        ctx.takeCheckedReply = [this](const std::string& reply) { checkedReply = reply; };
        ctx.done = [this](const WriteReport& report) { reports.push_back(report); };
        // A fixed clock makes the backup's file name predictable: its time part is
        // 20260101T000000Z.
        ctx.now = [] { return std::time_t{1767225600}; };  // 2026-01-01 00:00:00 UTC
        return ctx;
    }

    // Builds a planned write whose command carries the value: "AT+LID" and "5" become
    // "AT+LID=5\r\n". The device's value is "old", so the write is a change.
    static PlannedWrite Write(const std::string& name, const std::string& command, const std::string& value)
    {
        return {
            .name = name, .value = value, .deviceValue = "old", .command = command + "=" + value + "\r\n", .via = ""};
    }
    // An empty backupFolder stands for the fixture's own temporary folder, whose root then holds
    // the backup.
    void Start(std::vector<PlannedWrite> writes, bool verify = true, std::string backupFolder = "")
    {
        WritePlan plan;
        plan.writes = std::move(writes);
        run.Start({.plan = plan,
                   .basis = "the basis reply",
                   .identity = {"6350-L", "00000001"},
                   .backupFolder = backupFolder.empty() ? folder.Root() : backupFolder,
                   .verify = verify,
                   .leftOut = {}});
    }
    // The worker's result for the front job, its lines judged as the receive side does.
    void Answer(const std::string& answer, JobOutcome outcome = JobOutcome::Answered)
    {
        ASSERT_FALSE(queue.empty());
        // The job is copied and taken off the queue before the run hears of it, because OnJobDone
        // may push the next job, such as the check, onto the same queue.
        const CommandJob job = queue.front();
        queue.erase(queue.begin());
        ReplyFacts lines;
        // OK and ERROR count only as whole lines, with a line break on both sides. An answer with
        // neither leaves both facts unset, as a configuration reply without them would.
        lines.ok = answer.find("\r\nOK\r\n") != std::string::npos;
        lines.error = answer.find("\r\nERROR\r\n") != std::string::npos;
        // The run has to claim the result as one of its own, which the returned true says.
        EXPECT_TRUE(run.OnJobDone({job, outcome, answer, lines}));
    }
    // What the device reports after the writes.
    static std::string DeviceReply(std::vector<std::pair<std::string, std::string>> values)
    {
        // The reply comes from the simulator, set to the given values, so it has the form of a
        // full configuration and the tests name only the parameters they care about.
        SimOptions options;
        options.initialValues = std::move(values);
        return CSimConsole(options, CSimConsole::Clock::now()).ShowReply();
    }
    std::string Logged() const
    {
        std::string all;
        for (const std::string& line : log) all += line;
        return all;
    }
};

const PlannedWrite kLora = RunFixture::Write("LORA ID", "AT+LID", "5");
const PlannedWrite kPower = RunFixture::Write("LORA Power", "AT+LPR", "20");
const PlannedWrite kApn = RunFixture::Write("Access Point Name", "AT+APN", "apn.example");

TEST(WriteRun, TheBackupComesFirstThenTheWritesThenTheCheck)
{
    RunFixture f;
    // No answer has been given yet when the backup is looked for, so it must have been written
    // within Start itself.
    f.Start({kLora, kPower});
    // The basis is kept before anything is queued, readable by its owner alone.
    const std::vector<BackupEntry> backups = ListBackups(f.folder.Root());
    ASSERT_EQ(backups.size(), 1u);
    // The name is made of the identity's two parts and the time from the fake clock, in UTC.
    EXPECT_EQ(backups[0].path, f.folder.Path("6350-L_00000001_20260101T000000Z.cfg"));
    EXPECT_EQ(ReadWholeFile(backups[0].path), "the basis reply");
    struct stat st {};
    ASSERT_EQ(::stat(backups[0].path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(f.log.at(0).find(backups[0].path), std::string::npos);
    ASSERT_EQ(f.queue.size(), 2u);
    // Each write is a job that names its row and carries its value.
    EXPECT_EQ(f.queue[0].kind, KIND_WRITE);
    EXPECT_EQ(f.queue[0].command, "AT+LID=5\r\n");
    EXPECT_EQ(f.queue[0].name, "LORA ID");
    EXPECT_EQ(f.queue[0].value, "5");

    f.Answer("\r\nOK\r\n");
    f.Answer("\r\nOK\r\n");
    // The read-back is queued only after the last write has been answered; before that the queue
    // held just the two writes.
    ASSERT_EQ(f.queue.size(), 1u);  // the check
    EXPECT_EQ(f.queue[0].kind, KIND_READ_BACK);
    const std::string reply = RunFixture::DeviceReply({{"LORA ID", "5"}, {"LORA Power", "20"}});
    f.Answer(reply);
    ASSERT_EQ(f.reports.size(), 1u);
    const WriteReport& report = f.reports[0];
    EXPECT_EQ(report.end, WriteRunEnd::Done);
    EXPECT_TRUE(report.AllWritten());
    EXPECT_EQ(report.Count(WriteCheck::Confirmed), 2u);
    EXPECT_EQ(report.backupPath, backups[0].path);
    EXPECT_EQ(f.checkedReply, reply);
    // Two writes, two confirmed; this text gets only two values, so the other four places remain.
    EXPECT_EQ(f.log.back(), "WriteRun/Summary 2 2 %s %s %s %s\r\n");
    EXPECT_FALSE(f.run.Active());
}

TEST(WriteRun, AValueTheDeviceReportsOtherwiseIsNamedWithBothValues)
{
    RunFixture f;
    // "I/O1 Mode" and "DIO1 workmode" write one command: the device applies the later.
    f.Start({kLora, kPower, RunFixture::Write("DIO1 workmode", "AT+DIOWORKMODE1", "2"),
             RunFixture::Write("I/O1 Mode", "AT+DIOWORKMODE1", "4")});
    for (int i = 0; i < 4; ++i) f.Answer("\r\nOK\r\n");
    f.Answer(RunFixture::DeviceReply({{"LORA ID", "7"}, {"LORA Power", "20"}, {"DIO1 workmode", "4"}}));
    ASSERT_EQ(f.reports.size(), 1u);
    const WriteReport& report = f.reports[0];
    EXPECT_EQ(report.writes[0].check, WriteCheck::Differs);
    EXPECT_EQ(report.writes[0].reported, "7");
    for (int i = 1; i < 4; ++i) EXPECT_EQ(report.writes[i].check, WriteCheck::Confirmed) << i;
    EXPECT_FALSE(report.AllWritten());
    // Only the value that came back different is recorded; the confirmed ones are not.
    EXPECT_EQ(f.recorded, (std::map<std::string, std::string>{{"LORA ID", "7"}}));
    EXPECT_NE(f.Logged().find("WriteRun/Differs LORA ID 5 7"), std::string::npos) << f.Logged();
    // The first three numbers are the four writes, the three confirmed and the one that differs.
    EXPECT_NE(f.Logged().find("WriteRun/SummaryMixed 4 3 1 0 0 0"), std::string::npos) << f.Logged();
}

TEST(WriteRun, NothingIsSentWithoutABasisOrABackup)
{
    RunFixture blocked;
    WritePlan plan;
    // A blocked plan has a write in it, yet the run must end at once with a report: no job queued
    // and no backup file, as the basis is empty.
    plan.blocked = true;
    plan.writes = {kLora};
    blocked.run.Start({.plan = plan,
                       .basis = "",
                       .identity = {},
                       .backupFolder = blocked.folder.Root(),
                       .verify = true,
                       .leftOut = {}});
    EXPECT_TRUE(blocked.queue.empty());
    ASSERT_EQ(blocked.reports.size(), 1u);
    EXPECT_EQ(blocked.reports[0].end, WriteRunEnd::NoConfiguration);
    EXPECT_TRUE(ListBackups(blocked.folder.Root()).empty());

    RunFixture nothing;
    nothing.Start({});
    EXPECT_TRUE(nothing.queue.empty());
    EXPECT_TRUE(ListBackups(nothing.folder.Root()).empty()) << "no backup when nothing is written";
    ASSERT_EQ(nothing.reports.size(), 1u);

    RunFixture failed;
    // A folder cannot be made below a plain file, so creating the backup folder fails with the
    // system's "Not a directory". This fails for every user, unlike a folder with its permissions
    // taken away.
    const std::string file = failed.folder.Write("a-file", "x");
    failed.Start({kLora}, true, file + "/backups");
    EXPECT_TRUE(failed.queue.empty());
    ASSERT_EQ(failed.reports.size(), 1u);
    EXPECT_EQ(failed.reports[0].end, WriteRunEnd::BackupFailed);
    EXPECT_NE(failed.reports[0].backupError.find("Not a directory"), std::string::npos)
        << failed.reports[0].backupError;
    // The error is the only line logged, so no summary follows a run that sent nothing.
    EXPECT_EQ(failed.log.size(), 1u);
    EXPECT_EQ(failed.log[0].rfind("WriteRun/BackupError", 0), 0u);
}

TEST(WriteRun, EveryQueuedWriteGetsAVerdictWhateverEndsTheRun)
{
    struct Case {
        const char* what;
        WriteRunEnd end;
        bool inFlight;  // the second write was taken when the run was cut
    };
    const Case cases[] = {
        {"device pulled, second write in flight", WriteRunEnd::DeviceLost, true},
        {"setting mode left between writes", WriteRunEnd::LeftSettingMode, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFixture f;
        f.Start({kLora, kPower, kApn});
        f.Answer("\r\nOK\r\n");
        // Taking the job off the queue by hand plays the worker that has started on it: dropQueued
        // can no longer return it, and the run has to wait for its result.
        CommandJob taken;
        if (c.inFlight) {
            taken = f.queue.front();
            f.queue.erase(f.queue.begin());
        }
        f.run.Cut(c.end);
        EXPECT_TRUE(f.queue.empty());
        if (c.inFlight) {
            EXPECT_EQ(f.aborts, 1);
            EXPECT_TRUE(f.reports.empty()) << "the job in flight is waited for";
            // The aborted job comes back as timed out with an empty answer, and only then does the
            // run report.
            f.run.OnJobDone({taken, JobOutcome::TimedOut, ""});
        }
        ASSERT_EQ(f.reports.size(), 1u);
        const WriteReport& report = f.reports[0];
        EXPECT_EQ(report.end, c.end);
        EXPECT_EQ(report.writes[0].verdict, WriteVerdict::Accepted);
        // The write in flight may have reached the device, so it counts as unanswered; one still
        // in the queue certainly did not, so it counts as not sent.
        EXPECT_EQ(report.writes[1].verdict, c.inFlight ? WriteVerdict::NoAnswer : WriteVerdict::NotSent);
        EXPECT_EQ(report.writes[2].verdict, WriteVerdict::NotSent);
        EXPECT_EQ(report.Count(WriteCheck::Confirmed), 0u) << "no check after a cut run";
        EXPECT_NE(f.Logged().find("WriteRun/NotSent Access Point Name"), std::string::npos) << f.Logged();
    }

    // The front end stops waiting: the job in flight counts as unanswered at once.
    RunFixture f;
    f.Start({kLora, kPower});
    f.queue.erase(f.queue.begin());
    // Unlike Cut, Abandon does not wait for the job in flight. The report is there straight after
    // the call, although no result was ever handed in for the first write.
    f.run.Abandon(WriteRunEnd::GaveUp);
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports[0].writes[0].verdict, WriteVerdict::NoAnswer);
    EXPECT_EQ(f.reports[0].writes[1].verdict, WriteVerdict::NotSent);
}

TEST(WriteRun, RefusedAndUncheckedWrites)
{
    RunFixture f;
    f.Start({kLora, kPower}, false);
    // A refusal does not stop the run: the second write is still in the queue and gets its own
    // answer.
    f.Answer("\r\nERROR\r\n");
    f.Answer("\r\nOK\r\n");
    EXPECT_TRUE(f.queue.empty()) << "no check when it is off";
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports[0].writes[0].verdict, WriteVerdict::Refused);
    // With the check off, the accepted write and the refused one both stay NotChecked.
    EXPECT_EQ(f.reports[0].Count(WriteCheck::NotChecked), 2u);
    EXPECT_NE(f.Logged().find("WriteRun/Refused LORA ID"), std::string::npos);

    // A check whose reply carries no configuration says so.
    RunFixture g;
    g.Start({kLora});
    g.Answer("\r\nOK\r\n");
    // This answers the read-back, not a write: the single write was accepted just before. An ERROR
    // holds no configuration to compare with, so the run ends as CheckFailed, the write stays
    // unchecked and no reply is passed on.
    g.Answer("\r\nERROR\r\n");
    ASSERT_EQ(g.reports.size(), 1u);
    EXPECT_EQ(g.reports[0].end, WriteRunEnd::CheckFailed);
    EXPECT_EQ(g.reports[0].writes[0].check, WriteCheck::NotChecked);
    EXPECT_TRUE(g.checkedReply.empty());
}

}  // namespace
