// One run of writes as a transaction with the device: based on a read that carried the whole
// configuration (else nothing), a backup of that read first (else nothing), the writes, a read
// after them that checks each accepted write, and a report that gives every queued write its
// verdict whatever ends the run. The window and dtucfg drive the same run; a frame has one.
//
//     CWriteRun run(context);
//     run.Start(start);              // queues the writes (or reports at once why not)
//     run.OnJobDone(result);         // each finished job, main thread
//     run.Cut(WriteRunEnd::DeviceLost);   // the port went: the rest is not sent
//     // context.done(report) once it is over
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/WriteReport.h"
#include "link/CommandJob.h"
#include "params/Backups.h"
#include "params/ComboValue.h"
#include "params/ParameterTable.h"

struct WriteRunContext {
    std::function<std::uint64_t(const CommandJob& job)> pushJob{};
    // Drops every job still queued and hands them over (the run names its own as not sent).
    std::function<std::vector<CommandJob>()> dropQueued{};
    // Ends the wait for the answer to the job in flight.
    std::function<void()> abortInFlight{};
    std::function<void(const std::string& text)> postLog{};
    // Localized text by section, key and suffix; empty: the language file's.
    LangTextFn langText{};
    // The table whose labels read the check's reply; the frame's own.
    const CParameterTable* table = nullptr;
    // The check found the device holding another value for the named row than it accepted.
    std::function<void(const std::string& name, const std::string& reported)> recordReported{};
    // The check's reply carried the configuration: it is what the device holds now.
    std::function<void(const std::string& reply)> takeCheckedReply{};
    // The run is over.
    std::function<void(const WriteReport& report)> done{};
    // The UTC time for the backup's name; empty: now.
    std::function<std::time_t()> now{};
};

struct WriteRunStart {
    WritePlan plan;
    // The reply the writes are based on; "" when the plan is blocked.
    std::string basis;
    BackupIdentity identity;
    std::string backupFolder;
    bool verify = true;
    std::vector<LeftOutSetting> leftOut;  // a load's differences that are not written
};

// The job of a planned write.
CommandJob WriteJob(const PlannedWrite& write);

class CWriteRun {
public:
    explicit CWriteRun(WriteRunContext context) : m_ctx(std::move(context)) {}

    // Starts a run: a blocked plan, an empty one or a failed backup are reported at once and
    // queue nothing. A run that is going is cut first.
    void Start(WriteRunStart start);
    // A job finished (main thread). False when it was none of the run's.
    bool OnJobDone(const JobResult& result);
    // The run ends here: what is still queued is dropped and named as not sent; the job in
    // flight is waited for, once its wait was ended.
    void Cut(WriteRunEnd why);
    // Reports now, without waiting for the job in flight (whose write counts as unanswered).
    void Abandon(WriteRunEnd why);
    // Reports a plan that is not run (a dry run, a load not taken): nothing is sent or logged.
    void Report(WritePlan plan, WriteRunEnd end, std::vector<LeftOutSetting> leftOut = {});
    bool Active() const { return m_active; }

    // The log lines that end a run: each write the device did not take as sent, the check's
    // differences, then the summary.
    static std::vector<std::string> SummaryLines(const WriteReport& report, const LangTextFn& langText);

private:
    void QueueCheck();
    void Check(const JobResult& result);
    void Finish();
    void Log(const std::string& text);
    std::string Text(const std::string& section, const std::string& key) const;
    bool Pending() const;

    WriteRunContext m_ctx;
    WriteReport m_report;
    bool m_active = false;
    bool m_cut = false;
    std::map<std::uint64_t, std::size_t> m_pending;  // job serial -> index in m_report.writes
    std::uint64_t m_checkSerial = 0;
};
