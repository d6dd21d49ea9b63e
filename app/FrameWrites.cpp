// Writing to the device: the Save pass's list of writes, and the run that sends and checks it.
#include "app/Frame.h"

#include "app/settings/Profile.h"
#include "app/settings/Settings.h"
#include "app/WriteReview.h"
#include "params/AcceptedWrite.h"
#include "params/Backups.h"

WritePlan CK7T40FrameWnd::PlanSave()
{
    if (m_configuration != ConfigurationState::Read) {
        // Without a full read the table does not hold the device's values: every field would
        // count as changed.
        WritePlan blocked;
        blocked.blocked = true;
        const bool readOnce = m_configuration != ConfigurationState::None;
        blocked.notices.push_back(GetLangText("SaveChanges", readOnce ? "ReadIncomplete" : "NoConfiguration", "\r\n"));
        return blocked;
    }
    const SaveContext ctx{.form = m_pm, .table = m_params, .pageAvailable = OfferedPages()};
    return PlanWrites(ctx);
}

void CK7T40FrameWnd::SaveChanges()
{
    WritePlan plan = PlanSave();
    if (m_saveHooks.plan) m_saveHooks.plan(plan);
    if (m_saveHooks.dryRun) {
        for (const std::string& notice : plan.notices) PostLog(notice);
        return;
    }
    if (m_saveHooks.approve && !m_saveHooks.approve(plan)) {
        m_writeRun->Report(std::move(plan), WriteRunEnd::Declined);
        return;
    }
    if (!ReviewWrites(plan, ReviewOf::Write)) return;
    StartWriteRun(std::move(plan));
}

PageAvailable CK7T40FrameWnd::OfferedPages() const
{
    return [this](int page) { return IsPageAvailable(m_tabs, page); };
}

bool CK7T40FrameWnd::ReviewWrites(WritePlan& plan, ReviewOf what, std::vector<LeftOutSetting> leftOut)
{
    // The run says why nothing goes out.
    if (plan.blocked) return true;
    if (plan.writes.empty()) {
        if (!plan.stopped)
            PostLog(GetLangText("WriteReview", what == ReviewOf::Load ? "NothingLoad" : "Nothing", "\r\n"));
        return true;
    }
    const bool wasIn = m_loggedIn && m_port.IsOpen();
    const bool send = GetDialogs().ReviewWrites(this, MakeWriteReview({m_pm, m_bg36, {}}, plan, what));
    // While the list was open the device may have left its setting mode or gone away.
    const bool stillIn = !wasIn || (m_loggedIn && m_port.IsOpen());
    if (send && stillIn) return true;
    for (const std::string& notice : plan.notices) PostLog(notice);
    PostLog(GetLangText("WriteReview", "Cancelled", "\r\n"));
    m_writeRun->Report(std::move(plan), WriteRunEnd::NotConfirmed, std::move(leftOut));
    return false;
}

bool CK7T40FrameWnd::VerifyWrites() const
{
    if (m_verifyWrites) return *m_verifyWrites;
    return ProfileReadString("Set", "VerifyWrites", "1", 8, GetSettingsPath()) != "0";
}

void CK7T40FrameWnd::StartWriteRun(WritePlan plan, std::vector<LeftOutSetting> leftOut)
{
    // One run at a time: its report is due first.
    if (m_writeRun->Active()) return;
    // The plan's refusals come first in the log, as the pass met them.
    for (const std::string& notice : plan.notices) PostLog(notice);
    WriteRunStart start{.plan = std::move(plan),
                        .basis = m_configurationReply,
                        .identity = BackupIdentityOf(m_params),
                        .backupFolder = BackupFolder(),
                        .verify = VerifyWrites(),
                        .leftOut = std::move(leftOut)};
    m_writeRun->Start(std::move(start));
}

void CK7T40FrameWnd::StopWriteRun(WriteRunEnd why)
{
    m_writeRun->Cut(why);
}

void CK7T40FrameWnd::CutWriteRun(WriteRunEnd why)
{
    m_writeRun->Abandon(why);
}

WriteRunContext CK7T40FrameWnd::MakeWriteRunContext()
{
    return WriteRunContext{
        .pushJob = [this](const CommandJob& job) { return m_jobs.PushJob(job); },
        .dropQueued = [this] { return m_jobs.ClearJobs(); },
        .abortInFlight =
            [this] {
                if (m_worker) m_worker->AbortJob();
            },
        .postLog = [this](const std::string& text) { PostLog(text); },
        .table = &m_params,
        .recordReported =
            [this](const std::string& name, const std::string& value) {
                RecordAcceptedWrite(m_pm, m_params, m_bg36, name, value);
            },
        .takeCheckedReply = [this](const std::string& reply) { m_configurationReply = reply; },
        .done =
            [this](const WriteReport& report) {
                if (m_writeReportObserver) m_writeReportObserver(report);
            },
    };
}
