// One run of the command-line front end: it drives the frame as a user would (selects items,
// clicks buttons, focuses fields) and pumps the frame's message loop itself, watching the form
// through the control observer as a renderer would.
//
// A verb (cli/CliVerbs.h) runs once the device is logged in. It starts its work with Press (or
// RunJobs for anything else that queues jobs) and learns the outcome from the jobs' own
// results, never from the command buttons coming back on:
//
//     const CliJobRun run = session.RunCommand("GetVer");
//     if (const int status = session.Judge(run); status != CLI_OK) return status;
//     print(run.Last()->answer);
//
// After the verb the session leaves the setting mode ("\r\nat+quit\r\n") unless --stay was given.
#pragma once

#include "cli/CliOptions.h"
#include "cli/CliProgress.h"
#include "cli/CliStreams.h"
#include "cli/UnitEvents.h"
#include "link/CommandJob.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CK7T40FrameWnd;
class CMessageLoop;
struct WritePlan;

// The text with every CR taken out, for a terminal.
std::string WithoutCarriageReturns(const std::string& text);

// Message boxes go to stderr, each on one line; a file dialog takes the path a verb gave it
// beforehand (the file named on the command line), else it is cancelled (no one to ask).
class CCliDialogs : public IDialogs {
public:
    std::optional<std::string> OpenFile(CWindowWnd*, const std::vector<FileFilter>&, const std::string&,
                                        const std::string&) override
    {
        return TakeAnswer();
    }
    std::optional<std::string> SaveFile(CWindowWnd*, const std::vector<FileFilter>&, const std::string&,
                                        const std::string&) override
    {
        return TakeAnswer();
    }
    void MessageBox(CWindowWnd* owner, const std::string& text, const std::string& caption,
                    MessageBoxIcon icon) override;
    // --yes answers yes; on a terminal the user does ("y" or "yes"); elsewhere the answer is no.
    bool Ask(CWindowWnd* owner, const Question& question) override;
    void AssumeYes(bool yes) { m_assumeYes = yes; }

    // The next file dialog chooses this path.
    void Answer(const std::string& path) { m_answer = path; }
    int Asked() const { return m_asked; }
    int Boxes() const { return static_cast<int>(m_texts.size()); }
    // The texts of the boxes shown so far, in order.
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    std::optional<std::string> TakeAnswer()
    {
        ++m_asked;
        std::optional<std::string> answer;
        answer.swap(m_answer);
        return answer;
    }
    std::optional<std::string> m_answer;
    int m_asked = 0;
    std::vector<std::string> m_texts;
    bool m_assumeYes = false;
};

// The jobs that one action queued, with the follow-ups their answers queued (a factory reset's
// read, a signal query's retry), each with its result, in the order the worker ran them.
struct CliJobRun {
    std::string control;    // RunCommand: the control that was pressed
    bool started = true;    // RunCommand: false when the control could not be pressed
    bool finished = false;  // every job reported back before the run's time-out
    std::vector<JobResult> results;
    const JobResult* Last() const { return results.empty() ? nullptr : &results.back(); }
};

class CCliSession : public IControlObserver {
public:
    using Clock = std::chrono::steady_clock;

    explicit CCliSession(CliOptions options);
    ~CCliSession() override;

    // StartOptions::onShown: puts the form in the chosen line settings and opens the port.
    void OnShown(CK7T40FrameWnd& frame);
    // StartOptions::runLoop: logs in, runs the verb, logs out, then ends the loop. Returns the
    // exit status.
    int RunLoop();
    // A run whose window never came up failed on its skin files: a file error.
    int ExitCode() const { return m_shown ? m_exitCode : CLI_USAGE; }

    // Ctrl-C: any thread or a signal handler.
    static void RequestInterrupt();
    static bool InterruptRequested();

    // --- for the verbs ---
    const CliOptions& Options() const { return m_options; }
    // "-", pipes and devices named as files (cli/CliStreams.h).
    CCliStreams& Streams() { return m_streams; }
    CK7T40FrameWnd& Frame() { return *m_frame; }
    CControlUI* Find(const char* name) const;
    // Writes "dtucfg: message" to stderr and returns the status (CLI_INTERRUPTED after Ctrl-C).
    int Fail(int status, const std::string& message);
    // Pumps the loop until pred holds; false on time-out, interrupt or an ended loop.
    bool PumpUntil(const std::function<bool()>& pred, Clock::duration timeout);

    // Pumps until done holds, or until no job has ended for --timeout (or on an interrupt, or
    // when the port closed or the loop ended). The result of done.
    bool PumpUntilDone(const std::function<bool()>& done);
    // Does the action (which queues jobs), then pumps until every job queued from then on has
    // its result (follow-ups included), at most --timeout after the last job that ended, or
    // until the port closes. Nothing queued: finished, no results.
    CliJobRun RunJobs(const std::function<void()>& action);
    // Clicks (or focuses) a control as the user would. While the worker has yet to announce
    // itself idle after our last job, the command controls are still off; the click is then
    // handed to the form directly, as the button would hand it. False when the form lacks the
    // control or it cannot be used now.
    bool Press(const char* control, bool focus = false);
    // RunJobs of a Press.
    CliJobRun RunCommand(const char* control, bool focus = false);
    // CLI_OK when the run started, every job was answered and the last answer holds no
    // "ERROR\r\n"; otherwise the failure status after a message that names the cause.
    int Judge(const CliJobRun& run);
    // The skin lacks a control the command needs: a file error.
    int FormLacks(const std::string& control);
    // The port closed under the run (the device went away).
    int DeviceLost();
    // What a run of writes must be approved by before anything is written (--unit-expect);
    // empty: nothing.
    const std::function<bool(const WritePlan&)>& WriteApproval() const { return m_writeApproval; }

    void OnControlChanged(CControlUI* control, ControlChange what) override;
    void OnControlDestroyed(CControlUI* control) override;

private:
    int Run();
    bool Interrupted() const;
    bool SelectItemText(const char* combo, const std::string& text, bool endsWith);
    // Main thread, UM_JOB_DONE.
    void OnJobDone(const JobResult& result);

    // cli/CliLogin.cpp
    bool LoggedIn() const;
    // Gets the device into setting mode by the chosen way; false when it never got there.
    bool LogIn();
    // What the line carried instead of a login was noise (a wrong baud rate).
    bool LoginGotNoise() const;
    // "\r\nat+quit\r\n", after the verb; a failure is reported but changes no status.
    void LogOut();

    void EndLoop();
    // Why the run must not open the port at all: factory with no one to ask, a verb that
    // changes the device with no --port among several ports. "" when it may.
    std::string RefusalBeforeOpen() const;

    CliOptions m_options;
    CCliStreams m_streams;
    CCliProgress m_progress{stderr, CCliProgress::WantedOn(stderr, m_options.verbose || m_options.quiet)};
    CK7T40FrameWnd* m_frame = nullptr;
    CMessageLoop* m_loop = nullptr;
    CControlUI* m_load = nullptr;
    CControlUI* m_logPane = nullptr;
    std::size_t m_logSeen = 0;
    int m_exitCode = CLI_FAILED;  // until the loop has run
    bool m_shown = false;
    std::string m_refusal;             // why the port was not opened (RefusalBeforeOpen)
    std::vector<JobResult> m_results;  // finished jobs not yet collected by RunJobs
    std::uint64_t m_doneThrough = 0;   // the serial number of the latest finished job

    std::unique_ptr<CUnitEvents> m_unitEvents;  // --unit-events
    std::function<bool(const WritePlan&)> m_writeApproval;

    std::mutex m_wakeMutex;
    std::condition_variable m_wakeCv;
    bool m_woken = false;
};
