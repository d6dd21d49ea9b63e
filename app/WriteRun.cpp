/*
 * Takes a plan of writes through backup, queueing, answers and a checking read, then hands a
 * report to the done callback. Start queues a job per write and notes its serial; OnJobDone turns
 * results into verdicts and, after the last one, queues the check or finishes. Check compares a
 * fresh read with the last accepted write of each command. Cut and Abandon end a run early, and an
 * active run always leaves through Finish. m_pending and m_checkSerial tell what is still awaited;
 * m_cut keeps the first reason and rules out a check.
 */
#include "app/WriteRun.h"

#include "app/FileReasonText.h"
#include "app/TextPlaces.h"
#include "app/settings/Settings.h"
#include "link/LogMask.h"
#include "params/CodePage.h"
#include "params/Secrets.h"
#include "params/ShowReply.h"

namespace {

constexpr const char* kSection = "WriteRun";

std::string Number(std::size_t n)
{
    return std::to_string(n);
}

// A value as the log may show it: a password masked, the device's bytes as text.
std::string Shown(const std::string& name, const std::string& value)
{
    return IsSecretParameter(name) ? std::string(kMaskedValue) : DeviceCodePage().ToPerson(value);
}

// "AT+LID" of "AT+LID=5\r\n".
std::string CommandOf(const PlannedWrite& write)
{
    return write.command.substr(0, write.command.find('='));
}

WriteVerdict VerdictOf(const JobResult& result)
{
    if (result.outcome != JobOutcome::Answered) return WriteVerdict::NoAnswer;
    // Whole lines of the answer, an error line winning, as the worker judges them.
    if (result.lines.error) return WriteVerdict::Refused;
    if (result.lines.ok) return WriteVerdict::Accepted;
    // An answer with neither an OK nor an error line settles nothing, so it counts like a missing
    // one.
    return WriteVerdict::NoAnswer;
}

// Null for the ends that add no line of their own to the summary.
const char* CutKey(WriteRunEnd end)
{
    switch (end) {
    case WriteRunEnd::PortClosed: return "CutPortClosed";
    case WriteRunEnd::DeviceLost: return "CutDeviceLost";
    case WriteRunEnd::LeftSettingMode: return "CutLeftSettingMode";
    case WriteRunEnd::GaveUp: return "CutGaveUp";
    case WriteRunEnd::CheckFailed: return "CheckFailed";
    default: return nullptr;
    }
}

}  // namespace

const char* VerdictWord(WriteVerdict verdict)
{
    switch (verdict) {
    case WriteVerdict::Accepted: return "accepted";
    case WriteVerdict::Refused: return "refused";
    case WriteVerdict::NoAnswer: return "no answer";
    case WriteVerdict::NotSent: break;
    }
    return "not sent";
}

const char* CheckWord(WriteCheck check)
{
    switch (check) {
    case WriteCheck::Confirmed: return "confirmed";
    case WriteCheck::Differs: return "differs";
    case WriteCheck::NotChecked: break;
    }
    return "not checked";
}

CommandJob WriteJob(const PlannedWrite& write)
{
    // The serial is not set here: Start takes it from what pushJob returns.
    return CommandJob{.kind = KIND_WRITE, .command = write.command, .name = write.name, .value = write.value};
}

std::string CWriteRun::Text(const std::string& section, const std::string& key) const
{
    return m_ctx.langText ? m_ctx.langText(section, key, nullptr) : GetLangText(section, key);
}

void CWriteRun::Log(const std::string& text)
{
    if (m_ctx.postLog && !text.empty()) m_ctx.postLog(text + "\r\n");
}

void CWriteRun::Start(WriteRunStart start)
{
    // The old run must report before m_report is replaced, or its verdicts would be lost.
    if (m_active) Abandon(WriteRunEnd::GaveUp);
    m_report = WriteReport{};
    m_report.notices = start.plan.notices;
    m_report.leftOut = std::move(start.leftOut);
    m_report.verify = start.verify;
    m_pending.clear();
    m_checkSerial = 0;
    m_cut = false;
    for (const PlannedWrite& write : start.plan.writes) m_report.writes.push_back({write});
    if (start.plan.blocked) {
        m_report.end = WriteRunEnd::NoConfiguration;
        // A blocked plan reports no writes at all, while its notices and left-out settings stay in
        // the report.
        m_report.writes.clear();
        if (m_ctx.done) m_ctx.done(m_report);
        return;
    }
    // Nothing to write needs no backup; the end stays Done.
    if (m_report.writes.empty()) {
        if (m_ctx.done) m_ctx.done(m_report);
        return;
    }
    // Nothing changes on the device before its configuration is kept where the user can
    // load it back.
    const std::time_t now = m_ctx.now ? m_ctx.now() : std::time(nullptr);
    const BackupResult backup = WriteBackup(start.backupFolder, start.basis, start.identity, now);
    if (!backup.ok()) {
        m_report.backupError = backup.error;
        m_report.end = WriteRunEnd::BackupFailed;
        Log(FillPlaces(Text(kSection, "BackupError"), {FileReasonText(backup.error)}));
        if (m_ctx.done) m_ctx.done(m_report);
        return;
    }
    m_report.backupPath = backup.path;
    Log(FillPlaces(Text(kSection, "Backup"), {backup.path}));
    m_active = true;
    for (std::size_t i = 0; i < m_report.writes.size(); ++i) {
        const std::uint64_t serial = m_ctx.pushJob ? m_ctx.pushJob(WriteJob(m_report.writes[i].write)) : 0;
        // The serial leads a result back to its write, so verdicts do not depend on the order in
        // which results arrive.
        m_pending[serial] = i;
    }
}

bool CWriteRun::Pending() const
{
    // A check serial of 0 means that no check is awaited.
    return !m_pending.empty() || m_checkSerial != 0;
}

bool CWriteRun::OnJobDone(const JobResult& result)
{
    if (!m_active) return false;
    // The test against 0 keeps a job without a serial from passing for the check while none is
    // queued.
    if (result.job.serial == m_checkSerial && m_checkSerial != 0) {
        m_checkSerial = 0;
        // After a cut the check's result is ignored, and accepted writes stay "not checked".
        if (!m_cut) Check(result);
        Finish();
        return true;
    }
    const auto it = m_pending.find(result.job.serial);
    if (it == m_pending.end()) return false;
    m_report.writes[it->second].verdict = VerdictOf(result);
    m_pending.erase(it);
    if (m_pending.empty()) {
        // The check waits for the last verdict and needs at least one accepted write. With answers
        // OK, ERROR, OK the third result empties m_pending, two are accepted, and one read checks
        // both.
        if (!m_cut && m_report.verify && m_report.Count(WriteVerdict::Accepted) > 0) QueueCheck();
        else Finish();
    }
    return true;
}

void CWriteRun::QueueCheck()
{
    m_checkSerial = m_ctx.pushJob ? m_ctx.pushJob(JobOf(KIND_READ_BACK)) : 0;
    // With no serial to wait for, no result would ever end the run, so it ends now.
    if (m_checkSerial == 0) Finish();
}

void CWriteRun::Check(const JobResult& result)
{
    // The reply is read into a copy, so the frame's own table keeps its values while they are
    // compared.
    CParameterTable read = m_ctx.table ? *m_ctx.table : CParameterTable{};
    if (!m_ctx.table) read.BuildParameterTable();
    // A row the reply lacks must not pass for confirmed with the value it had before.
    for (auto& [name, row] : read) row.value.assign(kLongestReplyValue + 1, '\x01');
    bool bg36 = false;
    const ShowReplyRead parsed = result.outcome == JobOutcome::Answered
                                     ? ReadShowReply(result.answer.data(), result.answer.size(), read, bg36)
                                     : ShowReplyRead{};
    // An unanswered or incomplete read proves nothing about any row: the verdicts stand and every
    // check stays "not checked".
    if (!parsed.Complete()) {
        m_report.end = WriteRunEnd::CheckFailed;
        return;
    }
    // One command may be written twice in a run (a mirror row and its DIO row): the device
    // applies them in order, so the last one accepted is what it must report, for all of them.
    std::map<std::string, const WriteOutcome*> last;
    // Later accepted writes replace earlier ones under the same command name; refused ones never
    // enter, as they are not what the device should hold.
    for (const WriteOutcome& outcome : m_report.writes)
        if (outcome.verdict == WriteVerdict::Accepted) last[CommandOf(outcome.write)] = &outcome;
    std::map<std::string, std::string> differing;  // row -> what the device reports
    for (WriteOutcome& outcome : m_report.writes) {
        if (outcome.verdict != WriteVerdict::Accepted) continue;
        const WriteOutcome& final = *last[CommandOf(outcome.write)];
        const ParameterRow* row = read.FindParameter(final.write.name);
        // The filler above is one byte longer than kLongestReplyValue, so a row still over that
        // limit was not filled by the reply.
        const bool carried = row && row->value.size() <= kLongestReplyValue;
        // Compared with the last accepted value, not this write's own: after 1 and then 2 for one
        // command, a reported 2 confirms both writes.
        if (carried && row->value == final.write.value) {
            outcome.check = WriteCheck::Confirmed;
            continue;
        }
        outcome.check = WriteCheck::Differs;
        outcome.reported = carried ? row->value : std::string();
        // Only the last accepted write records the device's value, under its own row name; a row
        // missing from the reply records nothing.
        if (carried && &outcome == &final) differing[final.write.name] = row->value;
    }
    // What the device reports goes into the table, so that the next Save compares with it.
    if (m_ctx.recordReported)
        for (const auto& [name, value] : differing) m_ctx.recordReported(name, value);
    // Handed over even when every value matched, and after the differing rows have been recorded.
    if (m_ctx.takeCheckedReply) m_ctx.takeCheckedReply(result.answer);
}

void CWriteRun::Cut(WriteRunEnd why)
{
    // The first reason stands: a second cut while the job in flight is still awaited changes
    // nothing.
    if (!m_active || m_cut) return;
    m_cut = true;
    m_report.end = why;
    if (m_ctx.dropQueued) {
        for (const CommandJob& job : m_ctx.dropQueued()) {
            // A check that was still queued is dropped too, and its serial must go with it or the
            // run would wait for it forever.
            if (job.serial == m_checkSerial) m_checkSerial = 0;
            m_pending.erase(job.serial);  // stays "not sent"
        }
    }
    // With nothing in flight no further result will come, so the run ends here. Otherwise
    // OnJobDone ends it: of three writes with the first in flight, two are dropped, and the first
    // one's result empties m_pending.
    if (!Pending()) return Finish();
    // The wait is ended only after the queue is emptied, so that no later write of the run goes
    // out in its place.
    if (m_ctx.abortInFlight) m_ctx.abortInFlight();
}

void CWriteRun::Report(WritePlan plan, WriteRunEnd end, std::vector<LeftOutSetting> leftOut)
{
    if (m_active) Abandon(WriteRunEnd::GaveUp);
    // Built apart from m_report, with every write left at "not sent".
    WriteReport report;
    for (const PlannedWrite& write : plan.writes) report.writes.push_back({write});
    report.notices = std::move(plan.notices);
    report.leftOut = std::move(leftOut);
    report.end = end;
    if (m_ctx.done) m_ctx.done(report);
}

void CWriteRun::Abandon(WriteRunEnd why)
{
    if (!m_active) return;
    // A run already cut keeps its first reason.
    if (!m_cut) Cut(why);
    // Cut finishes the run itself when nothing was in flight; going on would report it twice.
    if (!m_active) return;
    // Cut has taken the dropped jobs out, so what is left here had gone to the device: its state
    // is unknown, which is "no answer" and not "not sent".
    for (const auto& [serial, index] : m_pending) m_report.writes[index].verdict = WriteVerdict::NoAnswer;
    // A late result for these jobs finds no entry and is answered with false, even if a new run
    // has started by then.
    m_pending.clear();
    m_checkSerial = 0;
    Finish();
}

std::vector<std::string> CWriteRun::SummaryLines(const WriteReport& report, const LangTextFn& langText)
{
    const auto text = [&](const char* key) {
        return langText ? langText(kSection, key, nullptr) : GetLangText(kSection, key);
    };
    std::vector<std::string> lines;
    for (const WriteOutcome& w : report.writes) {
        const std::string& name = w.write.name;
        switch (w.verdict) {
        case WriteVerdict::NotSent: lines.push_back(FillPlaces(text("NotSent"), {name})); break;
        case WriteVerdict::Refused: lines.push_back(FillPlaces(text("Refused"), {name})); break;
        case WriteVerdict::NoAnswer: lines.push_back(FillPlaces(text("Unanswered"), {name})); break;
        case WriteVerdict::Accepted:
            // An accepted write gets a line only when the check found another value; confirmed and
            // unchecked ones show in the summary counts alone.
            if (w.check == WriteCheck::Differs)
                lines.push_back(
                    FillPlaces(text("Differs"), {name, Shown(name, w.write.value), Shown(name, w.reported)}));
            break;
        }
    }
    if (const char* key = CutKey(report.end)) lines.push_back(text(key));
    const std::size_t total = report.writes.size();
    const std::size_t accepted = report.Count(WriteVerdict::Accepted);
    const std::size_t confirmed = report.Count(WriteCheck::Confirmed);
    const std::size_t differ = report.Count(WriteCheck::Differs);
    // After a failed check the confirmed count says nothing, so such a run takes the mixed summary
    // even if every write was accepted.
    const bool checked = report.verify && report.end != WriteRunEnd::CheckFailed;
    if (checked && confirmed == total) {
        lines.push_back(FillPlaces(text("Summary"), {Number(total), Number(confirmed)}));
    } else if (!report.verify && accepted == total) {
        lines.push_back(FillPlaces(text("SummaryUnchecked"), {Number(total)}));
    } else {
        // Check marks only accepted writes as differing, so the subtraction cannot go below zero.
        // Five writes, three accepted with one of them differing, one refused and one unanswered,
        // give 5, 2, 1, 1, 1, 0.
        lines.push_back(FillPlaces(text("SummaryMixed"), {Number(total), Number(accepted - differ), Number(differ),
                                                          Number(report.Count(WriteVerdict::Refused)),
                                                          Number(report.Count(WriteVerdict::NoAnswer)),
                                                          Number(report.Count(WriteVerdict::NotSent))}));
    }
    return lines;
}

void CWriteRun::Finish()
{
    if (!m_active) return;
    // Cleared before the callbacks, so that a call back into the run finds it over and the report
    // goes out once.
    m_active = false;
    for (const std::string& line : SummaryLines(m_report, m_ctx.langText)) Log(line);
    if (m_ctx.done) m_ctx.done(m_report);
}
