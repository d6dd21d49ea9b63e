#include "cli/CliSession.h"

#include "app/Frame.h"
#include "link/CommandJob.h"
#include "ui/MessageLoop.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

std::atomic<bool> g_interrupt{false};

// Before the "Login" button's escape, the device gets this long to answer its start-up prompt.
constexpr auto kPromptWait = std::chrono::milliseconds(1500);
// The longest sleep of the pump, so that Ctrl-C is seen soon.
constexpr auto kPumpSlice = std::chrono::milliseconds(50);
// The receive buffer keeps the newest bytes of a longer answer.
constexpr std::size_t kReceiveCapacity = 16000;

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string WithoutCarriageReturns(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

const CliCommand kCommands[] = {
    {"ports", nullptr, KIND_NONE, false, false},
    {"show", "Load", KIND_READ_CONFIG, false, false},
    {"ver", "GetVer", KIND_VERSION, false, false},
    {"csq", "CSQ", KIND_SIGNAL, false, false},
    {"sim", "CPIN", KIND_SIM, false, false},
    {"netmode", "FINDNETMODE", KIND_NET_MODE, true, false},
    {"log", "READFILELOG", KIND_READ_LOG, false, false},
    {"raw", nullptr, KIND_RAW, false, true},
};

}  // namespace

const CliCommand* FindCliCommand(const std::string& name)
{
    for (const CliCommand& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

void CCliDialogs::MessageBox(CWindowWnd*, const std::string& text, const std::string& caption, MessageBoxIcon)
{
    std::fprintf(stderr, "dtucfg: %s: %s\n", caption.c_str(), text.c_str());
}

CCliSession::CCliSession(CliOptions options) : m_options(std::move(options)) {}

CCliSession::~CCliSession()
{
    if (m_loop) m_loop->SetWakeHandler({});
}

void CCliSession::RequestInterrupt()
{
    g_interrupt.store(true);
}

bool CCliSession::Interrupted() const
{
    return g_interrupt.load();
}

CControlUI* CCliSession::Find(const char* name) const
{
    return m_frame ? m_frame->PaintManager().FindControl(name) : nullptr;
}

void CCliSession::OnControlChanged(CControlUI* control, ControlChange what)
{
    if (control == m_load && what == ControlChange::Enabled) {
        ++(control->IsEnabled() ? m_idleCount : m_busyCount);
    } else if (control == m_logPane && what == ControlChange::Text && m_options.verbose) {
        // Only for the echo: the pane's text is copied at each change.
        auto* pane = static_cast<CRichEditUI*>(control);
        const std::string text = pane->GetText();
        const std::size_t revision = pane->GetRevision();
        std::string fresh = text;
        if (revision > m_logSeen && revision - m_logSeen <= text.size())
            fresh = text.substr(text.size() - (revision - m_logSeen));
        m_logSeen = revision;
        if (!fresh.empty()) {
            const std::string shown = WithoutCarriageReturns(fresh);
            std::fwrite(shown.data(), 1, shown.size(), stderr);
        }
    }
}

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
        if (endsWith ? EndsWith(item, " " + text) : item == text) {
            combo->UserSelect(i);
            return combo->GetCurSel() == i;
        }
    }
    return false;
}

void CCliSession::OnShown(CK7T40FrameWnd& frame)
{
    m_frame = &frame;
    m_loop = &frame.GetMessageLoop();
    m_loop->SetWakeHandler([this] {
        {
            std::lock_guard lock(m_wakeMutex);
            m_woken = true;
        }
        m_wakeCv.notify_one();
    });
    // Nobody reads a burst of lines as it arrives here: no pause per log line.
    frame.SetLogPauseMs(0);
    m_load = Find("Load");
    m_logPane = Find("richedit");
    frame.PaintManager().SetObserver(this);
    m_shown = true;
    if (m_options.command == "ports") return;

    if (!m_options.port.empty() && !SelectItemText("SerialPort", m_options.port, true)) return;
    if (!m_options.baud.empty() && !SelectItemText("BaudRate1", m_options.baud, false)) return;
    if (!m_options.check.empty() && !SelectItemText("Checkcode", m_options.check, false)) return;
    if (CControlUI* open = Find("Open")) open->UserClick();
}

int CCliSession::RunLoop()
{
    m_exitCode = Run();
    EndLoop();
    return m_exitCode;
}

void CCliSession::EndLoop()
{
    if (!m_loop) return;
    m_loop->PostQuit(m_exitCode);
    while (m_loop->DrainOnce()) {
    }
    m_loop->SetWakeHandler({});
}

int CCliSession::Fail(const std::string& message)
{
    if (Interrupted()) {
        std::fprintf(stderr, "dtucfg: interrupted\n");
        return CLI_INTERRUPTED;
    }
    std::fprintf(stderr, "dtucfg: %s\n", message.c_str());
    return CLI_FAILED;
}

bool CCliSession::PumpUntil(const std::function<bool()>& pred, Clock::duration timeout)
{
    const Clock::time_point end = Clock::now() + timeout;
    while (!pred()) {
        if (Interrupted() || Clock::now() >= end) return false;
        {
            std::lock_guard lock(m_wakeMutex);
            m_woken = false;
        }
        if (!m_loop->DrainOnce()) return false;
        if (pred()) return true;
        Clock::time_point until = std::min(end, Clock::now() + kPumpSlice);
        if (auto timer = m_loop->NextTimerDeadline()) until = std::min(until, *timer);
        std::unique_lock lock(m_wakeMutex);
        m_wakeCv.wait_until(lock, until, [this] { return m_woken; });
    }
    return true;
}

int CCliSession::Run()
{
    if (!m_shown) return Fail("the main window was not shown");
    auto* ports = dynamic_cast<CComboUI*>(Find("SerialPort"));
    if (m_options.command == "ports") {
        if (!ports || ports->GetCount() == 0) std::fprintf(stderr, "dtucfg: no serial ports found\n");
        for (int i = 0; ports && i < ports->GetCount(); ++i)
            std::printf("%s\n", ports->GetItemAt(i)->GetText().c_str());
        return CLI_OK;
    }

    if (!m_options.baud.empty() && !(Find("BaudRate1") && Find("BaudRate1")->GetText() == m_options.baud))
        return Fail("no baud rate " + m_options.baud + " in the form's list");
    if (!m_options.check.empty() && !(Find("Checkcode") && Find("Checkcode")->GetText() == m_options.check))
        return Fail("no check code " + m_options.check + " in the form's list");
    const std::string portText = ports ? ports->GetText() : std::string();
    if (portText.empty()) return Fail("no serial port to open");
    if (!m_frame->Port().IsOpen()) {
        const std::string path = portText.substr(portText.find(' ') + 1);
        return Fail("cannot open the serial port " + path + (access(path.c_str(), F_OK) != 0 ? ": no such device" : ""));
    }
    if (!WaitForLogin()) return Fail("no login: the device did not enter its setting mode");

    const CliCommand* command = FindCliCommand(m_options.command);
    if (!command) return Fail("unknown command " + m_options.command);
    if (command->kind == KIND_READ_CONFIG) return PrintConfiguration();
    const char* control = command->control;
    if (command->kind == KIND_RAW) {
        // Any control whose name holds "AT+" sends its name as a command when clicked.
        auto* button = new CButtonUI;
        button->SetName(m_options.argument);
        auto* row = m_load ? m_load->GetParent() : nullptr;
        if (!row || !row->Add(button)) {
            delete button;
            return Fail("the form has no command row for a raw command");
        }
        control = m_options.argument.c_str();
    }
    const int result = RunCommand(control, command->focus);
    if (result != CLI_OK) return result;
    return PrintAnswer();
}

bool CCliSession::WaitForLogin()
{
    const auto timeout = std::chrono::seconds(m_options.timeoutSeconds);
    const auto ready = [this] { return m_frame->IsLoggedIn() && m_load && m_load->IsEnabled(); };
    if (PumpUntil(ready, std::min<Clock::duration>(kPromptWait, timeout))) return true;
    if (Interrupted() || !m_frame->Port().IsOpen()) return false;
    CControlUI* login = Find("Login");
    if (!m_frame->IsLoggedIn() && login && login->IsEnabled()) login->UserClick();
    return PumpUntil(ready, timeout);
}

int CCliSession::RunCommand(const char* name, bool focus)
{
    CControlUI* control = Find(name);
    if (!control) return Fail(std::string("the form has no control \"") + name + "\"");
    // The device queries sit on the "Operation" page.
    if (!control->IsVisible())
        if (CControlUI* page = Find("Operation")) page->UserClick();
    if (!control->IsVisible() || !control->IsEnabled())
        return Fail(std::string("\"") + name + "\" cannot be used now");

    const int busy = m_busyCount;
    const int idle = m_idleCount;
    if (focus) control->UserSetFocus();
    else control->UserClick();
    // The worker turns the command controls off while it works and on again once idle.
    const bool done = PumpUntil(
        [&] { return m_busyCount > busy && m_idleCount > idle && m_load && m_load->IsEnabled(); },
        std::chrono::seconds(m_options.timeoutSeconds));
    if (!done) {
        if (!m_frame->Port().IsOpen()) return Fail("the device went away");
        return Fail("no answer within " + std::to_string(m_options.timeoutSeconds) + " s");
    }
    if (m_frame->PendingKind() != KIND_NONE) return Fail("the device did not answer in time");
    return CLI_OK;
}

int CCliSession::PrintConfiguration()
{
    const int result = RunCommand("Load", false);
    if (result != CLI_OK) return result;
    const CParameterTable& table = m_frame->Parameters();
    const bool filled = std::any_of(table.begin(), table.end(), [](const auto& row) { return !row.second.value.empty(); });
    if (!filled) return Fail("the device's answer held no configuration");
    for (const auto& [name, row] : table) std::printf("%s=%s\n", name.c_str(), row.value.c_str());
    return CLI_OK;
}

int CCliSession::PrintAnswer()
{
    CReceiveBuffer& received = m_frame->Received();
    std::string answer = WithoutCarriageReturns(received.Text());
    answer.erase(0, std::min(answer.size(), answer.find_first_not_of('\n')));
    if (received.Length() >= kReceiveCapacity)
        std::fprintf(stderr, "dtucfg: the answer was longer than %zu bytes; only its end is shown (--verbose shows it all)\n",
                     kReceiveCapacity);
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    if (!answer.empty() && answer.back() != '\n') std::fputc('\n', stdout);
    if (received.Contains("ERROR\r\n")) return Fail("the device answered ERROR");
    return CLI_OK;
}
