// The worker thread: takes one command job at a time, sends it, waits for the reply event and
// acts on the reply by the job's kind. Everything that touches the form, the table or a file is
// handed to the main thread with a sent message, and the worker waits until it is done.
#pragma once

#include "link/CommandJob.h"
#include "link/JobQueue.h"
#include "link/LinkCallbacks.h"
#include "link/LinkTexts.h"
#include "link/LogMask.h"
#include "link/ManualResetEvent.h"
#include "link/ReceiveBuffer.h"
#include "link/SerialLink.h"
#include "ui/Window.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct WorkerContext {
    CJobQueue& jobs;
    ISerialLink& port;
    CReceiveBuffer& received;
    std::atomic<int>& pendingKind;
    CManualResetEvent& replyEvent;
    // 9600 / baud rate, at least 1; values below 1 count as 1.
    const std::atomic<int>& timeoutMultiplier;
    const std::atomic<bool>& loggedIn;
    // The main window: UM_UI_STATE, UM_SHOW_DONE and UM_RUN_ON_MAIN are sent to it.
    IMessageTarget& main;
    PostLogFn postLog{};
    // Stops the login key timer; may be called on the worker thread (post a request).
    std::function<void()> stopLoginTimer{};
    // Null: texts are empty.
    const ILinkTexts* texts = nullptr;

    // Hand-overs, run on the main thread inside a sent UM_RUN_ON_MAIN. An empty one is skipped.
    // A write was accepted: the named parameter's current value becomes the written one.
    std::function<void(const std::string& name, const std::string& value)> recordAccepted{};
    // By job kind, for the kinds whose reply is handed over (AfterReply::HandOver).
    std::map<int, std::function<void()>> handOvers{};

    // Null: the log shows commands as sent.
    const SecretTerms* secrets = nullptr;
    // Tests shorten the base time-outs with this (percent of the real ones).
    int timeoutScalePercent = 100;
    // Each job taken, once it is over: after its reply was acted on (or its time-out logged),
    // before the next job clears the receive buffer. Worker thread; may be empty.
    std::function<void(const CommandJob& job, JobOutcome outcome)> jobDone{};
};

// How long the worker still waits for the answer to a command that timed out, before it sends
// the next one: a device a little slower than the time-out is still heard, and the next command
// does not wait as long again.
long long LateAnswerGraceMs(int multiplier);

// Reply time-out of a job kind: 24000 ms for the kinds of ReplyTimeout::Long (the configuration
// and log reads), else 5000 ms, times the multiplier (at least 1).
long long JobTimeoutMs(int kind, int multiplier);

class CWorker {
public:
    explicit CWorker(WorkerContext context);
    // Stops and joins the thread.
    ~CWorker();
    CWorker(const CWorker&) = delete;
    CWorker& operator=(const CWorker&) = delete;

    // Starts the thread; false when it could not be started or runs already. A stop cancels the
    // reply event for good, so a worker runs once per event.
    bool Start();
    // Any thread, returns at once: the loop ends at its next step, a reply wait ends now.
    // The worker touches nothing of its owner after it has seen the request.
    void RequestStop();
    // RequestStop, then waits for the thread. Call it once the main loop has ended (sends then
    // return at once) or from a thread that is not the main thread.
    void Stop();
    // Any thread, returns at once: the port closed, so the job in flight can get no answer any
    // more; it ends now as a time-out, and so does the wait for a late answer.
    void AbortJob();
    bool IsRunning() const { return m_thread.joinable(); }

    // The thread's body; returns 0 when it ends.
    int WorkerJobThreadProc();

private:
    bool Stopping() const { return m_stop.load(); }
    // Waits up to the idle cycle's step for a job; a push or a stop request ends it early.
    void WaitForWork();
    // One turn of the loop: the next job, or the idle notice when there is none.
    void Cycle();
    // A kind's time-out on this line, scaled as the context asks.
    long long TimeoutMs(int kind) const;
    // A time as the context scales the time-outs.
    long long ScaledMs(long long ms) const;
    JobOutcome RunJob(const CommandJob& job);
    // After a time-out, once the job's result is out: an answer that still comes belongs to
    // that command. Waits for it up to the grace before the next command, so that it cannot
    // complete that one.
    void AwaitLateAnswer(long long timeoutMs);
    void ActOnReply(const CommandJob& job);
    void ReportResult(LinkText success, LinkText error, const CommandJob* write);
    // Runs the function on the main thread and waits for it.
    void RunOnMain(const std::function<void()>& work);
    void Log(const std::string& text);
    std::string Text(LinkText text) const;
    // The text as a line of the log.
    std::string Line(LinkText text) const { return Text(text) + "\r\n"; }

    WorkerContext m_ctx;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_abort{false};  // AbortJob: the job in flight is over
    std::thread m_thread;
    bool m_idleNoticeSent = false;
};
