#include "link/Worker.h"

#include "link/LinkMessages.h"
#include "params/CodePage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

namespace {
constexpr long long kLongTimeoutMs = 24000;
constexpr long long kShortTimeoutMs = 5000;
// After a time-out: how much later a device may still answer (measured against the simulated
// device's late answers; see the note of the write path), and the line time per multiple of
// the 9600-baud time-out.
constexpr long long kLateAnswerDelayMs = 1000;
constexpr long long kLateAnswerLineMs = 70;
// A read-back smaller than this is accepted but not shown in the form.
constexpr std::size_t kShowMinBytes = 3000;
}  // namespace

long long LateAnswerGraceMs(int multiplier)
{
    // The device's own delay, and the line time of an answer of a few dozen characters (about
    // 70 ms at 9600 baud).
    return kLateAnswerDelayMs + kLateAnswerLineMs * (multiplier < 1 ? 1 : multiplier);
}

long long JobTimeoutMs(int kind, int multiplier)
{
    const bool longRead = JobKindOf(kind).timeout == ReplyTimeout::Long;
    return (longRead ? kLongTimeoutMs : kShortTimeoutMs) * (multiplier < 1 ? 1 : multiplier);
}

CWorker::CWorker(WorkerContext context) : m_ctx(std::move(context))
{}

CWorker::~CWorker()
{
    Stop();
}

bool CWorker::Start()
{
    if (m_thread.joinable()) return false;
    m_stop.store(false);
    try {
        m_thread = std::thread([this] { WorkerJobThreadProc(); });
    } catch (...) {
        return false;
    }
    return true;
}

void CWorker::RequestStop()
{
    m_stop.store(true);
    m_ctx.jobs.Wake();
    m_ctx.replyEvent.Cancel();
}

void CWorker::Stop()
{
    RequestStop();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void CWorker::WaitForWork()
{
    // The idle rhythm is a 100 ms step; a job pushed meanwhile is taken at once.
    m_ctx.jobs.WaitForJob(std::chrono::milliseconds(100), [this] { return m_stop.load(); });
}

void CWorker::Log(const std::string& text)
{
    if (!Stopping() && m_ctx.postLog) m_ctx.postLog(text);
}

std::string CWorker::Text(LinkText text) const
{
    return m_ctx.texts ? m_ctx.texts->Text(text) : std::string();
}

void CWorker::RunOnMain(const std::function<void()>& work)
{
    if (Stopping() || !work) return;
    std::function<void()> call = work;
    m_ctx.main.SendMessage(UM_RUN_ON_MAIN, reinterpret_cast<WPARAM>(&call), 0);
}

int CWorker::WorkerJobThreadProc()
{
    m_idleNoticeSent = false;
    while (!Stopping()) {
        WaitForWork();
        if (Stopping()) break;
        // A job that fails on our side ends that job only: the thread goes on with the queue.
        try {
            Cycle();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "dtu-config: a command job failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "dtu-config: a command job failed\n");
        }
    }
    return 0;
}

void CWorker::Cycle()
{
    CommandJob job;
    if (!m_ctx.jobs.PopJob(job)) {
        if (Stopping()) return;
        if (!m_idleNoticeSent && m_ctx.loggedIn.load() && m_ctx.port.IsOpen()) {
            m_ctx.main.SendMessage(UM_UI_STATE, 1, UI_GROUP_BUSY);
            m_idleNoticeSent = true;
        }
        WaitForWork();
        return;
    }
    JobOutcome outcome = JobOutcome::Failed;
    try {
        outcome = RunJob(job);
    } catch (...) {
        if (!Stopping() && m_ctx.jobDone) m_ctx.jobDone(job, JobOutcome::Failed);
        throw;
    }
    if (!Stopping() && m_ctx.jobDone) m_ctx.jobDone(job, outcome);
    if (outcome == JobOutcome::TimedOut && !Stopping()) {
        // A grace for a device slower than the time-out, at most the job's own time-out.
        AwaitLateAnswer(std::min(ScaledMs(LateAnswerGraceMs(m_ctx.timeoutMultiplier.load())), TimeoutMs(job.kind)));
    }
}

long long CWorker::TimeoutMs(int kind) const
{
    return ScaledMs(JobTimeoutMs(kind, m_ctx.timeoutMultiplier.load()));
}

long long CWorker::ScaledMs(long long ms) const
{
    return m_ctx.timeoutScalePercent == 100 ? ms : ms * std::max(m_ctx.timeoutScalePercent, 0) / 100;
}

JobOutcome CWorker::RunJob(const CommandJob& job)
{
    m_idleNoticeSent = false;
    m_ctx.main.SendMessage(UM_UI_STATE, 0, UI_GROUP_BUSY);
    if (Stopping()) return JobOutcome::Failed;
    if (m_ctx.stopLoginTimer) m_ctx.stopLoginTimer();

    // Under the receive lock: a late answer to the command before is matched either wholly
    // before this or against this command's kind, never half and half.
    m_ctx.received.Locked([&](CReceiveBuffer::Held& rx) {
        m_ctx.pendingKind.store(job.kind);
        m_abort.store(false);
        m_ctx.replyEvent.Reset();
        rx.Arm(job.command);
    });

    const std::string shown = m_ctx.secrets ? MaskCommand(job.command, *m_ctx.secrets) : job.command;
    // The command's value is in the device's code page; the log shows text.
    Log(Text(LinkText::Send) + ":" + DeviceCodePage().ToPerson(shown, CCodePage::Breaks::Kept));

    const long long timeoutMs = TimeoutMs(job.kind);

    m_ctx.port.Write(job.command.data(), static_cast<int>(job.command.size()));
    const bool replied = m_ctx.replyEvent.Wait(timeoutMs);
    if (Stopping()) return JobOutcome::Failed;
    if (!replied || m_abort.exchange(false)) {
        // The pending kind stays: late bytes are still echoed and matched.
        Log(Line(m_ctx.received.Facts().Noise() ? LinkText::NoProtocol : LinkText::OutTime));
        return JobOutcome::TimedOut;
    }
    ActOnReply(job);
    return JobOutcome::Answered;
}

void CWorker::AwaitLateAnswer(long long timeoutMs)
{
    // The matching goes on against the timed-out command's kind and sets the event once its
    // answer is complete; a closed port or a stop ends the wait.
    if (m_abort.load() || !m_ctx.port.IsOpen()) return;
    m_ctx.replyEvent.Wait(timeoutMs);
    m_abort.store(false);
}

void CWorker::AbortJob()
{
    m_abort.store(true);
    m_ctx.replyEvent.Set();
}

void CWorker::ActOnReply(const CommandJob& job)
{
    switch (JobKindOf(job.kind).after) {
    case AfterReply::ShowConfiguration:
        if (m_ctx.received.Length() > kShowMinBytes) m_ctx.main.SendMessage(UM_SHOW_DONE, 0, 0);
        break;
    case AfterReply::ReportWrite: ReportResult(LinkText::SaveSuccess, LinkText::SaveError, &job); break;
    case AfterReply::ReportFactory: ReportResult(LinkText::FactorySuccess, LinkText::FactoryError, nullptr); break;
    case AfterReply::HandOver:
        if (const auto handOver = m_ctx.handOvers.find(job.kind); handOver != m_ctx.handOvers.end())
            RunOnMain(handOver->second);
        break;
    case AfterReply::LoggedOut: m_ctx.main.SendMessage(UM_UI_STATE, 0, UI_GROUP_LOGIN); break;
    case AfterReply::None:
        // The reply is in the log; nothing more to do.
        break;
    }
}

void CWorker::ReportResult(LinkText success, LinkText error, const CommandJob* write)
{
    std::string result;
    const ReplyFacts lines = m_ctx.received.Facts();
    if (lines.ok) {
        result = Line(success);
        if (write && !write->name.empty() && m_ctx.recordAccepted) {
            const std::string name = write->name;
            const std::string value = write->value;
            RunOnMain([this, name, value] { m_ctx.recordAccepted(name, value); });
        }
    }
    // An error line wins over the success text; an update already made stays.
    if (lines.error) result = Line(error);
    Log(result);
}
