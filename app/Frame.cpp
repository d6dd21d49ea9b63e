/*
 * Runs the main window: HandleMessage takes each window message and passes it to its handler, and
 * WM_CREATE builds the form from the skin and sets up its controls. Finished jobs and device
 * replies arrive as messages too, so the form, the table and the configuration state are updated
 * from the message loop. A reply goes through ReadConfiguration, which fills the table and notes
 * whether a Save may build on it; the form is then filled from the table. Closing only asks the
 * loop to quit, and the destructor takes the window down afterwards.
 */
#include "app/Frame.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "app/FrameKeys.h"
#include "app/settings/Settings.h"
#include "form/GroupVisibility.h"
#include "form/PageContainers.h"
#include "form/TabStrip.h"
#include "params/ShowReply.h"
#include "ui/DialogBuilder.h"
#include "ui/Dialogs.h"
#include "ui/MessageLoop.h"

CK7T40FrameWnd* CK7T40FrameWnd::s_instance = nullptr;

CK7T40FrameWnd::CK7T40FrameWnd()
{
    m_params.BuildParameterTable();
    // The secret terms are taken from the table, so the table has to be built first.
    m_secrets = SecretTermsFromTable(m_params);
    m_login = std::make_unique<CLoginSequence>(LoginContext());
    m_dialog = std::make_unique<CDeviceDialog>(DialogContext());
    m_writeRun = std::make_unique<CWriteRun>(MakeWriteRunContext());
    m_port.SetBoxShower([](const std::string& text, const std::string& caption) {
        ShowMessageBoxOnMain(text, caption, MessageBoxIcon::Error);
    });
    // The port's callback only posts; OnPortLost runs when the loop takes the message, not inside
    // the port's own call.
    m_port.SetDeviceLostHandler([this] { PostMessage(UM_PORT_LOST); });
    s_instance = this;
}

CK7T40FrameWnd::~CK7T40FrameWnd()
{
    m_portWatch.Stop();
    // The worker must be gone before anything it uses. Once the window is gone no hand-over
    // can block, so the port's reader is waited for and never calls into a destroyed frame.
    StopWorker();
    if (IsWindow()) DestroyWindow();
    m_port.CloseAndWaitForReader();
    // A frame made later has put itself here, and its entry must survive this one's end.
    if (s_instance == this) s_instance = nullptr;
}

void CK7T40FrameWnd::OnFinalMessage(HWND)
{
    // Start-up owns the frame and releases it after the loop has ended.
}

// A handler that throws does not end the loop: the failure is printed and the message still counts
// as handled, so the base class does not get it. A UM_RUN_ON_MAIN whose work threw returns 0
// instead of 1.
LRESULT CK7T40FrameWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    bool handled = true;
    LRESULT result = 0;
    try {
        switch (msg) {
        case WM_CREATE: result = OnCreate(); break;
        case WM_CLOSE: result = OnClose(msg, wParam, lParam, handled); break;
        case WM_NCHITTEST: result = OnNcHitTest(lParam); break;
        case WM_SYSCOMMAND: result = OnSysCommand(msg, wParam, lParam, handled); break;
        case WM_TIMER: OnTimer(wParam); break;
        case WM_COMMAND: result = OnCommand(wParam); break;
        case UM_COMM_RXDATA: {
            // Read before the dialog takes the bytes, because the kind may have changed by the
            // time the progress is told what they were for.
            const int awaited = m_pendingKind.load();
            m_dialog->OnReceive(reinterpret_cast<const char*>(wParam), static_cast<int>(lParam));
            m_progress.OnReceived(awaited, m_received.Length(), m_jobs.size());
            break;
        }
        case UM_APPLY_LAYOUT:
            result = ApplyLayoutRule(wParam, lParam);
            OnLayoutRuleDone();
            break;
        case UM_LOG: result = OnLogMessage(wParam, true); break;
        case UM_LOG_ECHO: result = OnLogMessage(wParam, false); break;
        case UM_SHOW_DONE: result = OnShowDone(); break;
        case UM_SAVE_FILE: result = SaveConfigFile(); break;
        case UM_LOAD_FILE: result = onLoadFrommFile(); break;
        case UM_SHOW_HELP: InitValue(); break;
        case UM_UI_STATE: result = ApplyUiState(wParam == 1, lParam); break;
        case UM_SWITCH_LANGUAGE: result = OnSwitchLanguage(); break;
        case UM_RUN_ON_MAIN:
            // The function is borrowed, not freed here, so the sender must keep it alive until the
            // message has been handled.
            if (auto* work = reinterpret_cast<std::function<void()>*>(wParam)) (*work)();
            result = 1;
            break;
        case UM_PORT_LOST: OnPortLost(); break;
        case UM_PORTS_CHANGED: result = OnPortsChanged(); break;
        case UM_JOB_DONE: result = OnJobDone(wParam); break;
        default: handled = false; break;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dtu-config: message %u failed: %s\n", msg, e.what());
    } catch (...) {
        std::fprintf(stderr, "dtu-config: message %u failed\n", msg);
    }
    if (handled) return result;
    return CWindowWnd::HandleMessage(msg, wParam, lParam);
}

LRESULT CK7T40FrameWnd::OnCreate()
{
    // No system frame: the skin draws its own caption and buttons.
    unsigned style = GetWindowStyle();
    style &= ~(WS_CAPTION | WS_THICKFRAME);
    SetWindowStyle(style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);

    CDialogBuilder builder;
    CDialogBuilderCallbackEx callback;
    CControlUI* root = builder.Create("skin.xml", &callback, &m_pm);
    if (!root) {
        // Without its form the window would be a blank frame without a close button: say what
        // is wrong and end the run.
        const std::string text = "The skin did not build, so the program ends.\n\n" + builder.GetLastError();
        GetDialogs().MessageBox(nullptr, text, "6350", MessageBoxIcon::Error);
        return -1;
    }
    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    AttachForm(&m_pm);
    InitControls();
    return 0;
}

void CK7T40FrameWnd::InitControls()
{
    SetWindowIcon();
    SetAccelerators(FrameAccelerators());

    m_closeBtn = m_pm.FindControl("closebtn");
    m_maxBtn = m_pm.FindControl("maxbtn");
    m_restoreBtn = m_pm.FindControl("restorebtn");
    m_minBtn = m_pm.FindControl("minbtn");
    m_log.Attach(dynamic_cast<CRichEditUI*>(m_pm.FindControl("richedit")));
    if (!m_log.Pane()) std::fprintf(stderr, "dtu-config: the skin has no log pane \"richedit\"\n");
    RestoreLogSettings();

    EnumSerialPorts();
    // The first port is just the default; it is selected before RestoreConnectionChoice so that a
    // remembered port is not overwritten by it.
    if (auto* ports = dynamic_cast<CComboUI*>(m_pm.FindControl("SerialPort"))) ports->SelectItem(0);
    RestoreConnectionChoice();
    if (m_machinePorts) WatchPorts(MakeUdevPortEvents());

    for (int i = 0; i < kTabCount; ++i) {
        m_tabs[i].available = true;
        m_tabs[i].name = kTabNames[i];
    }

    m_received.ClearReceived();
    m_replyEvent.Reset();

    // wParam 0 reaches ApplyUiState as enable = false. Being posted, it runs after the creation is
    // over.
    PostMessage(UM_UI_STATE, 0, UI_GROUP_PORT);
    // Fires once: OnTimer fills the help pane through InitValue and then kills the timer.
    SetTimer(TIMER_HELP, 100);

    // Has to come after the loop above, which offers every page, and before the strip is refreshed
    // from the table.
    m_tabs[TAB_IO].available = false;
    RefreshTabStrip(m_pm, m_tabs, TABSTRIP_RESET);
}

LRESULT CK7T40FrameWnd::OnNcHitTest(LPARAM lParam)
{
    POINT pt{GetXLParam(lParam), GetYLParam(lParam)};
    ScreenToClient(pt);
    const RECT client = GetClientRect();
    // The skin's caption rectangle, drawn as large as the form.
    CPaintManagerUI::Rect caption = m_pm.GetCaptionRect();
    // The right value is a distance from the window's right edge, not a coordinate. With a scale
    // of 1.5 and a right value of 80 it becomes 120, so in a client area 900 wide the caption ends
    // before x = 780.
    const double scale = m_pm.GetScale();
    auto px = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    caption = {px(caption.left), px(caption.top), px(caption.right), px(caption.bottom)};
    if (pt.x < client.left + caption.left || pt.x >= client.right - caption.right || pt.y < caption.top ||
        pt.y >= caption.bottom)
        return HTCLIENT;
    CControlUI* control = ControlAt(pt);
    if (control) {
        const std::string cls = control->GetClass();
        // Buttons, options and texts keep their clicks; on other controls in the caption area the
        // mouse drags the window.
        if (cls != "ButtonUI" && cls != "OptionUI" && cls != "TextUI") return HTCAPTION;
        return HTCLIENT;
    }
    return HTCLIENT;
}

LRESULT CK7T40FrameWnd::OnSysCommand(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    if (wParam == SC_CLOSE) {
        if (MayDiscardEdits()) GetMessageLoop().PostQuit(0);
        return 0;
    }
    // The base class is called from here so that the state before and after can be compared. When
    // the window was zoomed and no longer is, the maximise button comes back and the restore
    // button goes; a command that changes nothing leaves both alone.
    const bool wasZoomed = IsZoomed();
    const LRESULT result = CWindowWnd::HandleMessage(msg, wParam, lParam);
    if (wasZoomed != IsZoomed()) {
        if (m_maxBtn) m_maxBtn->SetVisible(wasZoomed);
        if (m_restoreBtn) m_restoreBtn->SetVisible(!wasZoomed);
    }
    handled = true;
    return result;
}

LRESULT CK7T40FrameWnd::OnClose(UINT, WPARAM, LPARAM, bool& handled)
{
    // A close request from outside (the window manager) ends the run as the close button does;
    // the frame and its window are released by start-up once the loop has ended.
    if (MayDiscardEdits()) GetMessageLoop().PostQuit(0);
    handled = true;
    return 0;
}

void CK7T40FrameWnd::OnTimer(UINT_PTR id)
{
    if (id == TIMER_LOGIN_KEY) {
        // Sends one byte per tick and does not stop the timer, so the key repeats until something
        // else kills it.
        m_port.Write(kLoginKey, 1);
    } else if (id == TIMER_HELP) {
        InitValue();
        KillTimer(TIMER_HELP);
    } else if (id == TIMER_LOGIN_HINT) {
        OnLoginHint();
    } else if (id == TIMER_LOGIN_STEP) {
        // Killed before the deadline is handled, so that a timer started again in there is not
        // killed with the old one.
        KillTimer(TIMER_LOGIN_STEP);
        m_login->OnDeadline();
    } else if (id == TIMER_LOG) {
        m_log.OnPaceTimer();
    }
}

LRESULT CK7T40FrameWnd::OnJobDone(WPARAM wParam)
{
    // The message hands over ownership of the result, which is freed on return; the handlers below
    // get it by reference and must copy what they keep.
    std::unique_ptr<JobResult> result(reinterpret_cast<JobResult*>(wParam));
    if (!result) return 0;
    // A job that ends after the port closed (the one in flight) has nothing left to show.
    if (m_port.IsOpen())
        m_progress.OnJobDone(result->job.kind, result->outcome == JobOutcome::Answered, result->answer.size(),
                             m_jobs.size());
    // The device holds its factory values now, not those of the last read.
    if (result->job.kind == KIND_FACTORY && result->outcome == JobOutcome::Answered &&
        result->answer.find("OK\r\n") != std::string::npos && result->answer.find("ERROR\r\n") == std::string::npos)
        ForgetConfiguration();
    if (result->job.serial == m_loginProbe) OnLoginProbeDone(*result);
    // The run of writes hears of every job, even one that ends after the port closed, while the
    // progress and the query report need an open port.
    m_writeRun->OnJobDone(*result);
    if (result->job.kind == KIND_READ_FOR_LOAD) OnDeviceReadForLoad(*result);
    if (result->outcome == JobOutcome::Answered && m_port.IsOpen()) ReportQuery(*result);
    // Called last, so the observer finds the frame's own state already brought up to date by this
    // job.
    if (m_jobObserver) m_jobObserver(*result);
    return 0;
}

LRESULT CK7T40FrameWnd::OnShowDone()
{
    const bool found = m_received.WithText(
        [this](const char* text, std::size_t length) { return ReadConfiguration(text, length).found; });
    // Filled whether or not a configuration was found, so the form follows the table even after a
    // reply that was cut short.
    FillFormFromTable();
    return found ? 1 : 0;
}

ShowReplyRead CK7T40FrameWnd::TakeConfigurationReply(const std::string& reply)
{
    ShowReplyRead read = ReadConfiguration(reply.data(), reply.size());
    FillFormFromTable();
    return read;
}

ShowReplyRead CK7T40FrameWnd::ReadConfiguration(const char* text, std::size_t length)
{
    ShowReplyRead read = ReadShowReply(text, length, m_params, m_bg36);
    // Only a complete reply becomes the basis of a Save. Otherwise the kept reply stays the former
    // one, and the state, Cut or Missing, is what tells that it must not be used.
    if (read.Complete()) {
        m_configuration = ConfigurationState::Read;
        m_configurationReply.assign(text, length);
        return read;
    }
    m_configuration = read.cut ? ConfigurationState::Cut : ConfigurationState::Missing;
    std::string line = GetLangText("ParseShowReply", read.cut ? "Cut" : "NoConfiguration", "\r\n");
    // The places are replaced by hand, not by a format call, so a language text without %s or %d
    // is simply shown as it is.
    if (const std::size_t at = line.find("%s"); at != std::string::npos) line.replace(at, 2, read.lastRow);
    if (const std::size_t at = line.find("%d"); at != std::string::npos)
        line.replace(at, 2, std::to_string(kShowReadLimit));
    PostLog(line);
    return read;
}
