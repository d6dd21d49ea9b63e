// One run of the command-line front end: it drives the frame as a user would (selects items,
// clicks buttons, focuses fields) and pumps the frame's message loop itself, watching the form
// through the control observer as a renderer would.
#pragma once

#include "ui/Controls.h"
#include "ui/Dialogs.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CK7T40FrameWnd;
class CMessageLoop;

struct CliOptions {
    std::string port;       // device path; "" = the first listed port
    std::string baud;       // baud rate item; "" = the form's choice
    std::string check;      // check code item ("8N1"); "" = the form's choice
    int language = -1;      // -1 = config.ini's
    int timeoutSeconds = 60;  // longest wait for the login and for each answer
    bool verbose = false;   // echo the log pane to stderr
    std::string command;
    std::string argument;
};

// A command of the program: the control it uses (clicked, or focused) and the job kind it queues.
struct CliCommand {
    const char* name;
    const char* control;
    int kind;
    bool focus;
    bool takesArgument;
};
// nullptr for an unknown name.
const CliCommand* FindCliCommand(const std::string& name);

// Exit codes.
constexpr int CLI_OK = 0;
constexpr int CLI_FAILED = 1;    // port, login, time-out or an ERROR answer
constexpr int CLI_USAGE = 2;
constexpr int CLI_INTERRUPTED = 130;

// Message boxes go to stderr; file dialogs are cancelled (no one to ask).
class CCliDialogs : public IDialogs {
public:
    std::optional<std::string> OpenFile(CWindowWnd*, const std::vector<FileFilter>&, const std::string&,
                                        const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> SaveFile(CWindowWnd*, const std::vector<FileFilter>&, const std::string&,
                                        const std::string&) override
    {
        return std::nullopt;
    }
    void MessageBox(CWindowWnd* owner, const std::string& text, const std::string& caption,
                    MessageBoxIcon icon) override;
};

class CCliSession : public IControlObserver {
public:
    explicit CCliSession(CliOptions options);
    ~CCliSession() override;

    // StartOptions::onShown: puts the form in the chosen line settings and opens the port.
    void OnShown(CK7T40FrameWnd& frame);
    // StartOptions::runLoop: runs the command, then ends the loop. Returns the exit code.
    int RunLoop();
    int ExitCode() const { return m_exitCode; }

    // Ctrl-C: any thread or a signal handler.
    static void RequestInterrupt();

    void OnControlChanged(CControlUI* control, ControlChange what) override;
    void OnControlDestroyed(CControlUI* control) override;

private:
    using Clock = std::chrono::steady_clock;

    int Run();
    int Fail(const std::string& message);
    // Pumps the loop until pred holds; false on time-out, interrupt or an ended loop.
    bool PumpUntil(const std::function<bool()>& pred, Clock::duration timeout);
    bool Interrupted() const;
    CControlUI* Find(const char* name) const;
    bool SelectItemText(const char* combo, const std::string& text, bool endsWith);
    bool WaitForLogin();
    // Clicks (or focuses) a command control and waits until the worker is idle again.
    int RunCommand(const char* control, bool focus);
    int PrintConfiguration();
    int PrintAnswer();
    void EndLoop();

    CliOptions m_options;
    CK7T40FrameWnd* m_frame = nullptr;
    CMessageLoop* m_loop = nullptr;
    CControlUI* m_load = nullptr;
    CControlUI* m_logPane = nullptr;
    std::size_t m_logSeen = 0;
    int m_busyCount = 0;  // the command controls went off
    int m_idleCount = 0;  // ... and on again
    int m_exitCode = CLI_FAILED;  // until the loop has run
    bool m_shown = false;

    std::mutex m_wakeMutex;
    std::condition_variable m_wakeCv;
    bool m_woken = false;
};
