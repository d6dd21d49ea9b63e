/*
 * Drives the form through one command and turns the outcome into an exit status. OnShown hooks
 * into the frame, sets the line and clicks "Open"; it reports no failure itself, so RunLoop, which
 * must come after it, looks at the form again and names the cause. Verbs then queue jobs through
 * RunJobs, whose results arrive in OnJobDone while PumpUntil runs the message loop. Job serial
 * numbers tie the two together: m_doneThrough against the queue's last serial tells whether work
 * is outstanding.
 */
#include "cli/CliSession.h"

#include "app/Frame.h"
#include "app/OpenFailureText.h"
#include "app/settings/Settings.h"
#include "cli/CliPorts.h"
#include "cli/CliTexts.h"
#include "cli/CliVerbs.h"
#include "link/PortList.h"
#include "ui/MessageLoop.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// Atomic because a signal handler or another thread sets it. Nothing here clears it: once set, a
// PumpUntil whose condition does not hold yet gives up at once, and Fail reports the interrupt.
std::atomic<bool> g_interrupt{false};

// Random bytes, or the device at another baud rate: no login and no answer in them.
constexpr CliText kNoProtocol{"the device does not answer in its protocol (check the baud rate)",
                              "设备未按其协议应答（请检查波特率）"};

// The longest sleep of the pump, so that Ctrl-C is seen soon.
constexpr auto kPumpSlice = std::chrono::milliseconds(50);

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string WithoutCarriageReturns(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

namespace {

// One line: the box's lines joined by blanks.
std::string OneLine(const std::string& text)
{
    std::string line;
    for (const char c : text) {
        const bool lineEnd = c == '\r' || c == '\n';
        // A line end adds a blank only where none stands yet, so "a\r\n\r\nb" becomes "a b", and
        // line ends at the start add nothing.
        if (!lineEnd) line += c;
        else if (!line.empty() && line.back() != ' ') line += ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

}  // namespace

void CCliDialogs::MessageBox(CWindowWnd*, const std::string& text, const std::string& caption, MessageBoxIcon)
{
    // Kept as it came, line ends included; only the stderr copy is made one line.
    m_texts.push_back(text);
    // The frame adds the system's reason (English) after its own text.
    std::fprintf(stderr, "dtucfg: %s: %s\n", caption.c_str(), FileReason(OneLine(text)).c_str());
}

bool CCliDialogs::Ask(CWindowWnd*, const Question& question)
{
    if (m_assumeYes) return true;
    // Input that is no terminal is not read at all: a "y" piped in does not count as consent, only
    // --yes does.
    if (!isatty(STDIN_FILENO)) return false;
    std::fprintf(stderr, "dtucfg: %s [y/N] ", OneLine(question.text).c_str());
    std::fflush(stderr);
    char answer[64] = {};
    // End of input or a read error counts as no.
    if (!std::fgets(answer, sizeof answer, stdin)) return false;
    // Line end and trailing blanks go, then case: "YES \n" becomes "yes". An empty line stays
    // empty and means no.
    std::string word = answer;
    while (!word.empty() && (word.back() == '\n' || word.back() == '\r' || word.back() == ' ')) word.pop_back();
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word == "y" || word == "yes";
}

// The initialiser of m_progress reads m_options, so m_options must stay declared before it in the
// class.
CCliSession::CCliSession(CliOptions options) : m_options(std::move(options))
{
    if (m_options.unitEventsFd >= 0) m_unitEvents = std::make_unique<CUnitEvents>(m_options.unitEventsFd);
    if (!m_options.unitExpect.empty()) m_writeApproval = ExpectedValueApproval(*this, m_options.unitExpect);
}

CCliSession::~CCliSession()
{
    // The handler captures this, so it may not outlive the session. EndLoop has removed it after a
    // normal run; this covers a run that never got there. The loop must still exist at this point.
    if (m_loop) m_loop->SetWakeHandler({});
}

void CCliSession::RequestInterrupt()
{
    g_interrupt.store(true);
}

bool CCliSession::InterruptRequested()
{
    return g_interrupt.load();
}

bool CCliSession::Interrupted() const
{
    return g_interrupt.load();
}

// Null before OnShown as well as for a name the form lacks, so callers have to check.
CControlUI* CCliSession::Find(const char* name) const
{
    return m_frame ? m_frame->PaintManager().FindControl(name) : nullptr;
}

void CCliSession::OnControlChanged(CControlUI* control, ControlChange what)
{
    m_progress.OnControlChanged(control, what);
    if (m_unitEvents) m_unitEvents->OnControlChanged(control, what);
    // The cast below relies on the control named "richedit" being a CRichEditUI.
    if (control == m_logPane && what == ControlChange::Text && m_options.verbose) {
        // Only for the echo: the pane's text is copied at each change.
        auto* pane = static_cast<CRichEditUI*>(control);
        const std::string text = pane->GetText();
        const std::size_t revision = pane->GetRevision();
        std::string fresh = text;
        // The growth of the revision is taken as the number of bytes added: with 100 seen and 130
        // now, the last 30 bytes are fresh. When the growth is not positive or exceeds the text,
        // the whole text is echoed.
        if (revision > m_logSeen && revision - m_logSeen <= text.size())
            fresh = text.substr(text.size() - (revision - m_logSeen));
        m_logSeen = revision;
        if (!fresh.empty()) {
            const std::string shown = WithoutCarriageReturns(fresh);
            std::fwrite(shown.data(), 1, shown.size(), stderr);
        }
    }
}

// Drops the kept pointers, since a control created later could get the same address and be taken
// for the old one.
void CCliSession::OnControlDestroyed(CControlUI* control)
{
    if (control == m_load) m_load = nullptr;
    if (control == m_logPane) m_logPane = nullptr;
}

bool CCliSession::SelectItemText(const char* comboName, const std::string& text, bool endsWith)
{
    auto* combo = dynamic_cast<CComboUI*>(Find(comboName));
    if (!combo) return false;
    for (int i = 0; i < combo->GetCount(); ++i) {
        const std::string item = combo->GetItemAt(i)->GetText();
        // The added blank makes the match start at a word: "9600" fits an item ending in " 9600"
        // but not one ending in "19600".
        if (endsWith ? EndsWith(item, " " + text) : item == text) {
            combo->UserSelect(i);
            // The form may react to the selection by changing it, so success is read back from the
            // combo.
            return combo->GetCurSel() == i;
        }
    }
    return false;
}

std::string CCliSession::RefusalBeforeOpen() const
{
    constexpr CliText kNeedsYes{"factory asks before it resets the device, and its input is no terminal: give --yes",
                                "factory 在恢复设备前会询问，而其输入不是终端：请给出 --yes"};
    constexpr CliText kNeedsPort{"{verb} changes the device: name its port with --port (listed: {ports})",
                                 "{verb} 会更改设备：请用 --port 指定其端口（列出的有：{ports}）"};
    const std::string& verb = m_options.command;
    // CCliDialogs::Ask would answer no in this case; refusing here spares opening the port and
    // logging in for nothing.
    if (verb == "factory" && !m_options.yes && !isatty(STDIN_FILENO)) return Say(kNeedsYes);
    // "The first listed" port could be any device on this machine.
    const bool changes =
        verb == "factory" || verb == "clock" || ((verb == "load" || verb == "set") && !m_options.dryRun);
    auto* list = dynamic_cast<CComboUI*>(Find("SerialPort"));
    // With fewer than two ports there is nothing to confuse, so --port may be left out.
    if (!changes || !m_options.port.empty() || !list || list->GetCount() < 2) return "";
    std::string ports;
    for (int i = 0; i < list->GetCount(); ++i) {
        const std::string item = list->GetItemAt(i)->GetText();
        // The size check keeps the pointer inside the text. atoi stops at the first non-digit, so
        // "COM2 x" gives 2; an item without a path is listed by its own text.
        const std::string path = item.size() > 3 ? PortPathForNumber(std::atoi(item.c_str() + 3)) : std::string();
        ports += (ports.empty() ? "" : ", ") + (path.empty() ? item : path);
    }
    return Say(kNeedsPort, {{"verb", verb}, {"ports", ports}});
}

void CCliSession::OnShown(CK7T40FrameWnd& frame)
{
    m_frame = &frame;
    m_loop = &frame.GetMessageLoop();
    m_loop->SetWakeHandler([this] {
        {
            // Set under the mutex, so a wake that comes between PumpUntil's test of the flag and
            // its sleep is not lost.
            std::lock_guard lock(m_wakeMutex);
            m_woken = true;
        }
        m_wakeCv.notify_one();
    });
    // Nobody reads a burst of lines as it arrives here: no pause per log line.
    frame.SetLogPaceMs(0);
    // The observers must be in place before the click on "Open", or results and changes that
    // follow from it would be missed.
    frame.SetJobObserver([this](const JobResult& result) { OnJobDone(result); });
    m_load = Find("Load");
    m_logPane = Find("richedit");
    frame.PaintManager().SetObserver(this);
    // Means that the window came up, not that a port is open; it is set before the early returns
    // so that ExitCode and Run can tell these apart.
    m_shown = true;
    const CliVerb* verb = FindCliVerb(m_options.command);
    // The returns from here on leave the port closed without a word; Run finds the reason later.
    if (!verb || !VerbNeedsDevice(*verb, m_options.arguments)) return;
    // Nothing goes out, not even the login, when the run may not go on.
    m_refusal = RefusalBeforeOpen();
    if (!m_refusal.empty()) return;

    if (!m_options.port.empty()) {
        auto* list = dynamic_cast<CComboUI*>(Find("SerialPort"));
        const int item = list ? FindPortItem(*list, m_options.port) : -1;
        if (item < 0) return;
        list->UserSelect(item);
        if (list->GetCurSel() != item) return;
    }
    if (!m_options.baud.empty() && !SelectItemText("BaudRate1", m_options.baud, false)) return;
    if (!m_options.check.empty() && !SelectItemText("Checkcode", m_options.check, false)) return;
    // Port, line settings and way of login all have to be set before the click below, which opens
    // the port.
    frame.SetOpenLogin(m_options.login == CliLogin::Prompt   ? OpenLogin::Key
                       : m_options.login == CliLogin::Escape ? OpenLogin::None
                                                             : OpenLogin::Auto);
    if (CControlUI* open = Find("Open")) open->UserClick();
}

int CCliSession::RunLoop()
{
    m_exitCode = Run();
    // After the status is stored, because EndLoop passes m_exitCode to the loop.
    EndLoop();
    return m_exitCode;
}

void CCliSession::EndLoop()
{
    if (!m_loop) return;
    // First the observer goes, so a job that ends during the drain no longer reaches OnJobDone.
    // Then the quit is posted and the loop drained until DrainOnce returns false, and only then is
    // the wake handler taken off.
    if (m_frame) m_frame->SetJobObserver({});
    m_loop->PostQuit(m_exitCode);
    while (m_loop->DrainOnce()) {}
    m_loop->SetWakeHandler({});
}

int CCliSession::Fail(int status, const std::string& message)
{
    // The message would otherwise land on the progress line.
    m_progress.Clear();
    // An interrupt breaks off waits, and callers see that as a time-out or failure. Here it
    // replaces their status and message, so they need not test for it themselves.
    if (Interrupted()) {
        constexpr CliText kInterrupted{"interrupted", "已中断"};
        std::fprintf(stderr, "dtucfg: %s\n", Say(kInterrupted).c_str());
        return CLI_INTERRUPTED;
    }
    std::fprintf(stderr, "dtucfg: %s\n", message.c_str());
    if (m_unitEvents) m_unitEvents->Message(message);
    return status;
}

// The condition is tested before the interrupt and the deadline, so one that already holds
// succeeds even after Ctrl-C or with a zero time-out. Messages are handled on the calling thread,
// inside DrainOnce, so pred may read the session's state without a lock.
bool CCliSession::PumpUntil(const std::function<bool()>& pred, Clock::duration timeout)
{
    const Clock::time_point end = Clock::now() + timeout;
    while (!pred()) {
        if (Interrupted() || Clock::now() >= end) return false;
        {
            std::lock_guard lock(m_wakeMutex);
            // Cleared before the drain, not after: a wake during the drain then sets the flag
            // again and the wait below returns at once. Cleared later, that message could lie
            // until the slice ends.
            m_woken = false;
        }
        if (!m_loop->DrainOnce()) return false;
        if (pred()) return true;
        // Sleeps to the nearest of deadline, slice and next timer: with a timer due in 20 ms and
        // 30 s left, it wakes after 20 ms, since the slice is 50.
        Clock::time_point until = std::min(end, Clock::now() + kPumpSlice);
        if (auto timer = m_loop->NextTimerDeadline()) until = std::min(until, *timer);
        std::unique_lock lock(m_wakeMutex);
        m_wakeCv.wait_until(lock, until, [this] { return m_woken; });
    }
    return true;
}

int CCliSession::Run()
{
    constexpr CliText kNotShown{"the main window was not shown", "主窗口未能显示"};
    constexpr CliText kNoBaud{"no baud rate {baud} in the form's list", "表单的列表中没有波特率 {baud}"};
    constexpr CliText kNoCheck{"no check code {check} in the form's list", "表单的列表中没有校验方式 {check}"};
    constexpr CliText kNoPort{"no serial port to open", "没有可打开的串口"};
    constexpr CliText kCannotOpen{"cannot open the serial port {path}", "无法打开串口 {path}"};
    constexpr CliText kNoLoginControl{"no login: the form has no control \"Login\" for the escape",
                                      "未能登录：表单没有用于转义的控件“Login”"};
    constexpr CliText kNoLogin{"no login: the device did not enter its setting mode", "未能登录：设备没有进入设置模式"};
    if (!m_shown) return Fail(CLI_FAILED, Say(kNotShown));
    const CliVerb* verb = FindCliVerb(m_options.command);
    if (!verb) return CLI_USAGE;  // the command line was read before
    // Such a verb runs with no port open, so there is no login before it and no logout after it.
    if (!VerbNeedsDevice(*verb, m_options.arguments)) return verb->run(*this);
    if (!m_refusal.empty()) return Fail(CLI_USAGE, m_refusal);

    // OnShown gave up silently when the list lacked the rate. The combo then does not show the
    // wanted text, which is how it is noticed here; the check code below works alike.
    if (!m_options.baud.empty() && !(Find("BaudRate1") && Find("BaudRate1")->GetText() == m_options.baud))
        return Fail(CLI_USAGE, Say(kNoBaud, {{"baud", m_options.baud}}));
    if (!m_options.check.empty() && !(Find("Checkcode") && Find("Checkcode")->GetText() == m_options.check))
        return Fail(CLI_USAGE, Say(kNoCheck, {{"check", m_options.check}}));
    // Opening the port takes these controls; without one the skin is at fault, not the port.
    for (const char* name : {"SerialPort", "BaudRate1", "Checkcode", "Open"})
        if (!Find(name)) return FormLacks(name);
    CControlUI* ports = Find("SerialPort");
    // The text is expected to be "COM<n>", whose number starts at the fourth character.
    const std::string portText = ports->GetText();
    if (portText.empty()) return Fail(CLI_NO_DEVICE, Say(kNoPort));
    // "Open" was clicked in OnShown; a port still closed now means that it failed or was never
    // reached.
    if (!m_frame->Port().IsOpen()) {
        const std::string path = PortPathForNumber(std::atoi(portText.c_str() + 3));
        // The same words as the log pane's: what stands in the way, where the system tells.
        const PortOpenProblem problem = DiagnosePortOpen(path, ProbePortOpen(path));
        const std::string why = OpenFailureText(problem);
        // "X is not a serial port" says it all.
        if (problem.kind == PortOpenProblem::NotATerminal) return Fail(CLI_NO_DEVICE, why);
        // The language file's words are in the run's language too: one line in one language.
        const std::string what = Say(kCannotOpen, {{"path", path}});
        return Fail(CLI_NO_DEVICE, why.empty() ? what : what + (CliLanguage() == 1 ? "：" : ": ") + why);
    }
    if (!LogIn()) {
        // An interrupt may come just as the device entered its setting mode.
        LogOut();
        // The causes are tried from the most specific: a closed port explains a missing login by
        // itself, then noise on the line, then a form without the control, and last the general
        // message. After Ctrl-C, Fail turns whichever is chosen into the interrupt status.
        if (!m_frame->Port().IsOpen()) return DeviceLost();
        if (LoginGotNoise()) return Fail(CLI_NO_DEVICE, Say(kNoProtocol));
        if (m_options.login == CliLogin::Escape && !Find("Login")) return Fail(CLI_NO_DEVICE, Say(kNoLoginControl));
        return Fail(CLI_NO_DEVICE, Say(kNoLogin));
    }

    const int status = verb->run(*this);
    // Done after a failed verb too, so the device is not left in setting mode by an error; the
    // verb's status is already fixed.
    LogOut();
    return status;
}

void CCliSession::OnJobDone(const JobResult& result)
{
    // A mark that never moves back. Comparing it with the queue's last serial as "all done" relies
    // on jobs ending in the order of their serials.
    m_doneThrough = std::max(m_doneThrough, result.job.serial);
    if (m_unitEvents) m_unitEvents->OnJobDone(m_frame->Parameters(), result);
    // Results pile up here until the next RunJobs takes its own and clears the rest.
    m_results.push_back(result);
}

bool CCliSession::PumpUntilDone(const std::function<bool()>& done)
{
    while (!done()) {
        const std::uint64_t seen = m_doneThrough;
        // Each finished job starts a new wait: with --timeout 60, three jobs of 50 s each pass,
        // though they take 150 s together.
        const bool moved = PumpUntil([&] { return done() || m_doneThrough != seen || !m_frame->Port().IsOpen(); },
                                     std::chrono::seconds(m_options.timeoutSeconds));
        if (!moved || !m_frame->Port().IsOpen()) break;
    }
    // Asked once more after the loop breaks, so a condition met by the last messages before a
    // closed port or time-out still counts.
    return done();
}

CliJobRun CCliSession::RunJobs(const std::function<void()>& action)
{
    CliJobRun run;
    CJobQueue& jobs = m_frame->Jobs();
    // Must be read before the action: jobs with a higher serial are taken as the action's own.
    const std::uint64_t before = jobs.LastSerial();
    if (action) action();
    // --timeout bounds each answer, not the batch: the wait starts again at each job's end. A
    // port that goes away ends it at once: no answer can come any more.
    run.finished = jobs.LastSerial() == before;
    while (!run.finished) {
        const std::uint64_t seen = m_doneThrough;
        const bool moved = PumpUntil(
            [&] { return m_doneThrough >= jobs.LastSerial() || m_doneThrough != seen || !m_frame->Port().IsOpen(); },
            std::chrono::seconds(m_options.timeoutSeconds));
        // Worked out after the pump whatever ended it, so a last job that came in just before the
        // port closed still counts as finished.
        run.finished = m_doneThrough >= jobs.LastSerial();
        if (!moved || !m_frame->Port().IsOpen()) break;
    }
    // With before at 7, jobs 8 and 9 are handed over, while a leftover from 7 or earlier, such as
    // one from the login, is dropped by the clear.
    for (JobResult& result : m_results)
        if (result.job.serial > before) run.results.push_back(std::move(result));
    m_results.clear();
    return run;
}

bool CCliSession::Press(const char* name, bool focus)
{
    CControlUI* control = Find(name);
    if (!control) return false;
    // The device queries sit on the "Operation" page.
    if (!control->IsVisible())
        if (CControlUI* page = Find("Operation")) page->UserClick();
    if (!control->IsVisible()) return false;
    if (control->IsEnabled()) {
        if (focus) control->UserSetFocus();
        else control->UserClick();
        // True means that the control was pressed, not that a job was queued; RunJobs finds that
        // out from the serials.
        return true;
    }
    // Off only because the worker has not yet sent its idle notice after a job of ours that
    // is over: hand the action to the form as the control would.
    if (!LoggedIn() || m_doneThrough < m_frame->Jobs().LastSerial()) return false;
    TNotifyUI msg{focus ? "setfocus" : "click", control};
    m_frame->Notify(msg);
    return true;
}

CliJobRun CCliSession::RunCommand(const char* name, bool focus)
{
    bool pressed = false;
    // A failed press queues nothing, so the run comes back as finished with no results. Only
    // started tells it from a success, and Judge therefore looks at that first.
    CliJobRun run = RunJobs([&] { pressed = Press(name, focus); });
    run.control = name;
    run.started = pressed;
    return run;
}

int CCliSession::FormLacks(const std::string& control)
{
    constexpr CliText kLacks{"the form has no control \"{control}\" (skin files in {folder})",
                             "表单没有控件“{control}”（皮肤文件在 {folder}）"};
    return Fail(CLI_USAGE, Say(kLacks, {{"control", control}, {"folder", GetResourceFolder()}}));
}

int CCliSession::DeviceLost()
{
    constexpr CliText kLost{"the device went away: the serial port closed", "设备已断开：串口已关闭"};
    return Fail(CLI_NO_DEVICE, Say(kLost));
}

// The order matters: a closed port also leaves jobs unfinished or timed out, so it is tested
// before those and named as the cause. A started, finished run without results is CLI_OK.
int CCliSession::Judge(const CliJobRun& run)
{
    constexpr CliText kCannotUse{"\"{control}\" cannot be used now", "“{control}”现在不能使用"};
    constexpr CliText kNoAnswerWithin{"no answer within {seconds} s", "{seconds} 秒内没有应答"};
    constexpr CliText kLate{"the device did not answer in time", "设备没有及时应答"};
    constexpr CliText kOurSide{"the command failed on our side", "命令在本机一侧失败"};
    constexpr CliText kError{"the device answered ERROR", "设备应答 ERROR"};
    if (!run.started) {
        if (!Find(run.control.c_str())) return FormLacks(run.control);
        if (!m_frame->Port().IsOpen()) return DeviceLost();
        return Fail(CLI_FAILED, Say(kCannotUse, {{"control", run.control}}));
    }
    if (!m_frame->Port().IsOpen()) return DeviceLost();
    if (!run.finished)
        return Fail(CLI_FAILED, Say(kNoAnswerWithin, {{"seconds", std::to_string(m_options.timeoutSeconds)}}));
    // A time-out or failure of any job fails the run, and the first one found gives the message.
    for (const JobResult& result : run.results) {
        if (result.outcome == JobOutcome::TimedOut && result.lines.Noise()) return Fail(CLI_FAILED, Say(kNoProtocol));
        if (result.outcome == JobOutcome::TimedOut) return Fail(CLI_FAILED, Say(kLate));
        if (result.outcome == JobOutcome::Failed) return Fail(CLI_FAILED, Say(kOurSide));
    }
    // Only the last answer's ERROR counts: when a first job is answered ERROR and its retry
    // succeeds, the run is CLI_OK.
    if (const JobResult* last = run.Last(); last && last->lines.error) return Fail(CLI_FAILED, Say(kError));
    return CLI_OK;
}
