// How the frame hands its state to the units that do the work.
#include "app/Frame.h"

#include "app/Confirmations.h"
#include "app/Notify.h"
#include "app/UiState.h"
#include "app/settings/Settings.h"
#include "form/GroupVisibility.h"
#include "form/TabStrip.h"
#include "link/DeviceCommands.h"
#include "link/PortList.h"
#include "params/AcceptedWrite.h"
#include "params/FormFill.h"
#include "params/SavePass.h"
#include "params/ShowReply.h"
#include "ui/Dialogs.h"
#include "ui/MessageLoop.h"

// Posts a layout rule and counts it, so WhenLayoutSettled can tell whether rules are still
// outstanding. Layout rules have to be requested through here, not posted directly.
void CK7T40FrameWnd::RequestLayoutRule(int rule, LPARAM channel)
{
    // Only a message that was really queued counts. Counting a failed post would hold
    // m_layoutPending above zero, and the step kept in m_afterLayout would never run.
    if (PostMessage(UM_APPLY_LAYOUT, static_cast<WPARAM>(rule), channel)) ++m_layoutPending;
}

// Takes one rule off the count and does the closing work only after the last. With three rules
// requested, the calls that leave 2 and 1 return early; the one that reaches 0 corrects the page
// on view and runs the waiting step.
void CK7T40FrameWnd::OnLayoutRuleDone()
{
    // Never below zero: at -1, WhenLayoutSettled would no longer see the layout as settled.
    if (m_layoutPending > 0) --m_layoutPending;
    if (m_layoutPending > 0 || m_layoutRunner.Running()) return;
    // A rule took the page on view off the offer (its header went): the first offered one.
    auto* pages = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl("switch"));
    // -1 stands for a form without the tab control. The range test has to come before the cast,
    // which would turn a negative page into a huge index.
    const int current = pages ? pages->GetCurSel() : -1;
    if (current >= 0 && current < kTabCount && !m_tabs[static_cast<std::size_t>(current)].available)
        RefreshTabStrip(m_pm, m_tabs, TABSTRIP_RESET);
    if (!m_afterLayout) return;
    std::function<void()> next;
    // The member is emptied before the call, so the step may itself call WhenLayoutSettled and
    // leave a new one without disturbing the function that is running.
    next.swap(m_afterLayout);
    next();
}

// Runs the step at once when no rule is pending or running; otherwise OnLayoutRuleDone runs it
// later. There is a single slot: a second call replaces a step that still waits.
void CK7T40FrameWnd::WhenLayoutSettled(std::function<void()> next)
{
    if (m_layoutPending == 0 && !m_layoutRunner.Running()) return next();
    m_afterLayout = std::move(next);
}

GroupContext CK7T40FrameWnd::Groups()
{
    return GroupContext{
        .pm = m_pm, .table = m_params, .tabs = m_tabs, .requestRule = [this](int rule) { RequestLayoutRule(rule); }};
}

// The callbacks capture the frame itself, so whatever holds this context must not outlive it. The
// UI state goes out as a posted message and takes effect only when the message loop reaches it.
DeviceDialogContext CK7T40FrameWnd::DialogContext()
{
    return DeviceDialogContext{
        .received = m_received,
        .pendingKind = m_pendingKind,
        .replyEvent = m_replyEvent,
        .jobs = m_jobs,
        .port = m_port,
        .loggedIn = m_loggedInShared,
        .postLog = [this](const std::string& text) { PostLog(text); },
        .postUiState = [this](bool on, long group) { PostMessage(UM_UI_STATE, on ? 1 : 0, group); },
        .startLoginTimer = [this] { SetTimer(TIMER_LOGIN_KEY, 100); },
        .stopLoginTimer = [this] { KillTimer(TIMER_LOGIN_KEY); },
        .texts = &m_linkTexts,
        .secrets = &m_secrets,
        .postEcho = [this](const std::string& text) { PostEcho(text); },
        .answerPrompt =
            [this] {
                // During a login by key, the prompt starts the key timer again at the interval
                // startLoginTimer uses; otherwise the login sequence decides what follows.
                if (m_openLogin == OpenLogin::Key) SetTimer(TIMER_LOGIN_KEY, 100);
                else m_login->OnPrompt();
            },
        .entered = [this](LoginWay way) { m_login->OnEntered(way); },
    };
}

LoginSequenceContext CK7T40FrameWnd::LoginContext()
{
    return LoginSequenceContext{
        .sendEscape = [this] { m_dialog->OnLogin(); },
        .sendKey = [this] { m_port.Write(kLoginKey, 1); },
        .sendProbe = [this] { m_loginProbe = m_jobs.PushJob({.kind = KIND_VERSION, .command = kProbeCommand}); },
        .setDeadline =
            [this](std::chrono::milliseconds wait) {
                // One timer serves all steps of the sequence. A wait of 1500 ms sets it to 1500;
                // zero or a negative wait switches it off.
                if (wait.count() > 0) SetTimer(TIMER_LOGIN_STEP, static_cast<unsigned>(wait.count()));
                else KillTimer(TIMER_LOGIN_STEP);
            },
        .noise = [this] { return m_received.Facts().Noise(); },
        .entered =
            [this](LoginWay way) {
                const char* key = way == LoginWay::Escape   ? "ByEscape"
                                  : way == LoginWay::Prompt ? "ByPrompt"
                                                            : "AlreadyIn";
                PostLog(GetLangText("OnLogin", key, "\r\n"));
            },
        .failed = [this](LoginFailure why) { OnLoginFailed(why); },
    };
}

// The window handle is read when the function is made, not when it is called, so the window must
// already exist.
std::function<void()> CK7T40FrameWnd::StopLoginTimerFromAnyThread()
{
    // Timers belong to the main thread: the worker asks for the stop there.
    // The request names the window, not the frame: it may still be queued when the frame is gone.
    return [loop = &GetMessageLoop(), hwnd = GetHWND()] {
        loop->PostTask([loop, hwnd] { loop->KillTimer(hwnd, TIMER_LOGIN_KEY); });
    };
}

// Most callbacks here hold the frame, so the worker has to be stopped before the frame goes;
// StopWorker does that.
WorkerContext CK7T40FrameWnd::MakeWorkerContext()
{
    return WorkerContext{
        .jobs = m_jobs,
        .port = m_port,
        .received = m_received,
        .pendingKind = m_pendingKind,
        .replyEvent = m_replyEvent,
        .timeoutMultiplier = m_timeoutMultiplier,
        .loggedIn = m_loggedInShared,
        .main = *this,
        .postLog = [this](const std::string& text) { PostLog(text); },
        .stopLoginTimer = StopLoginTimerFromAnyThread(),
        .texts = &m_linkTexts,
        .recordAccepted =
            [this](const std::string& name, const std::string& value) {
                RecordAcceptedWrite(m_pm, m_params, m_bg36, name, value);
            },
        // KIND_READ_FOR_LOAD's reply comes with the job's result (OnDeviceReadForLoad).
        .handOvers = {{KIND_READ_FOR_SAVE, [this] { SaveToFile(); }},
                      {KIND_NET_MODE, [this] { ShowNetMode(m_pm, m_received); }}},
        .secrets = &m_secrets,
        .timeoutScalePercent = m_timeoutScalePercent,
        // The reply is copied here, before the next job clears the buffer.
        .jobDone =
            [this](const CommandJob& job, JobOutcome outcome) {
                // Text and facts are copied under one lock, so both describe the same reply.
                auto* result = m_received.Locked([&](CReceiveBuffer::Held& rx) {
                    return new JobResult{job, outcome, rx.Text(), rx.Facts()};
                });
                // The pointer travels in the WPARAM, with its deleter as the last argument. Once
                // posted, the result belongs to the message and must not be touched here.
                PostMessage(UM_JOB_DONE, reinterpret_cast<WPARAM>(result), 0,
                            [](WPARAM w, LPARAM) { delete reinterpret_cast<JobResult*>(w); });
            },
    };
}

// Calling this again while the worker runs changes nothing and returns true. A worker that exists
// but has ended gives false until StopWorker has released it.
bool CK7T40FrameWnd::StartWorker()
{
    if (m_worker) return m_worker->IsRunning();
    m_worker = std::make_unique<CWorker>(MakeWorkerContext());
    if (!m_worker->Start()) {
        // Without this, the next call would stop at the check for an existing worker and never try
        // a new start.
        m_worker.reset();
        return false;
    }
    return true;
}

// The stop is requested before the reply event is cancelled, so a wait that ends through the
// cancel finds the request already made. The object is released only after Stop returns.
void CK7T40FrameWnd::StopWorker()
{
    if (!m_worker) return;
    m_worker->RequestStop();
    m_replyEvent.Cancel();
    // A worker waiting in a send to this window is released once the loop has ended or the
    // window is gone; the main thread must never wait for it otherwise.
    if (!GetMessageLoop().HasEnded() && IsWindow() && GetMessageLoop().IsMainThread()) DestroyWindow();
    m_worker->Stop();
    m_worker.reset();
}

void CK7T40FrameWnd::Notify(TNotifyUI& msg)
{
    NotifyContext ctx{
        .form = m_pm,
        .closeBtn = m_closeBtn,
        .maxBtn = m_maxBtn,
        .restoreBtn = m_restoreBtn,
        .minBtn = m_minBtn,
        .logPane = m_log.Pane(),
        .tabs = m_tabs,
        .bg36 = m_bg36,
        .loggedIn = m_loggedIn,
        .ioModel = m_ioModel,
        .pushJob = [this](const CommandJob& job) { m_jobs.PushJob(job); },
        .postQuit =
            [this](int code) {
                if (MayDiscardEdits()) GetMessageLoop().PostQuit(code);
            },
        .postSysCommand = [this](WPARAM sc) { PostMessage(WM_SYSCOMMAND, sc, 0); },
        .onStartCom = [this] { OnStartCom(); },
        .clearLog = [this] { m_log.Clear(); },
        .saveLog = [this] { SaveLog(); },
        .showHelp = [this] { ShowHelp(); },
        .onLogin =
            [this] {
                m_dialog->OnLogin();
                StartLoginHint();
            },
        .onSetTime = [this] { m_dialog->OnSetTime(); },
        .confirmFactory =
            [this] {
                // The model stays empty when no configuration is held or the table has no such
                // row; the row pointer is tested before it is read.
                const ParameterRow* type = m_params.FindParameter("Device Type");
                const std::string model = HasConfiguration() && type ? type->value : std::string();
                return ConfirmFactoryReset(this, model, PortPathForNumber(m_port.PortNumber()));
            },
        .saveChanges = [this] { SaveChanges(); },
        .postMessage =
            [this](UINT m, WPARAM w, LPARAM l) {
                // Layout rules are diverted so that they are counted. Posted directly, one would
                // finish without having been added, and OnLayoutRuleDone would take another rule's
                // count away.
                if (m == UM_APPLY_LAYOUT) RequestLayoutRule(static_cast<int>(w), l);
                else PostMessage(m, w, l);
            },
        .refreshTabStrip = [this](int mode) { RefreshTabStrip(m_pm, m_tabs, mode); },
        .messageBox =
            [](const std::string& text, const std::string& caption) {
                GetDialogs().MessageBox(nullptr, text, caption, MessageBoxIcon::Warning);
            },
        .onResized =
            [this](CControlUI* control) {
                if (control->GetName() == "LogPanel") SaveLogWidth(control->GetFixedWidth());
            },
        .onMenuSelect =
            [this](CControlUI* control, const std::string& item) {
                if (control == m_log.Pane()) OnLogMenu(item);
            },
    };
    ::Notify(ctx, msg);
}

// What `enable` means depends on the group: for the login group true means logged in, while for
// the busy group false means work has begun and true that it is over.
LRESULT CK7T40FrameWnd::ApplyUiState(bool enable, LPARAM group)
{
    UiStateContext ctx{.form = m_pm, .loggedIn = m_loggedIn};
    // The device ended its setting mode: whatever of a run of writes is left would go into its
    // data mode.
    if (group == UI_GROUP_LOGIN && !enable && m_loggedIn) m_writeRun->Cut(WriteRunEnd::LeftSettingMode);
    // The test above needs m_loggedIn as it stood before this call; the copy into m_loggedInShared
    // below needs it as it stands afterwards.
    const LRESULT result = ::ApplyUiState(ctx, enable, group);
    if (group == UI_GROUP_LOGIN && enable) StopLoginHint();
    if (group == UI_GROUP_LOGIN && !enable) m_login->Stop();
    if (group == UI_GROUP_BUSY && !enable) m_progress.OnBusy();
    // The work is over: the queue ran empty, or the login or the port went.
    if ((group == UI_GROUP_BUSY && enable) || ((group == UI_GROUP_LOGIN || group == UI_GROUP_PORT) && !enable))
        m_progress.OnIdle();
    m_loggedInShared = m_loggedIn;
    return result;
}

void CK7T40FrameWnd::FillFormFromTable()
{
    FillFormFrom(m_params);
}

void CK7T40FrameWnd::FillFormFrom(const CParameterTable& table)
{
    FormFillContext ctx{.form = m_pm, .table = table, .bg36 = m_bg36, .ioModel = m_ioModel};
    ctx.offerPages = [this](RadioPage radio) { OfferRadioPage(m_tabs, radio); };
    ctx.initValue = [this] { InitValue(); };
    // The page the user is on stays on view while this device still offers it.
    auto* pages = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl("switch"));
    const int onView = pages ? pages->GetCurSel() : -1;
    // The page number is captured by value before the fill starts, because a reset of the strip
    // can change the selection. Only that mode puts the page back.
    ctx.refreshTabStrip = [this, onView](int mode) {
        RefreshTabStrip(m_pm, m_tabs, mode);
        if (mode == TABSTRIP_RESET) ShowPage(m_pm, m_tabs, onView);
    };
    ctx.setGroupVisible = [this](const std::string& group, bool shown) {
        GroupContext groups = Groups();
        SetGroupVisible(groups, group, shown);
    };
    // Both rules are only queued here, activation first. They raise the pending count by two, so a
    // step given to WhenLayoutSettled after the fill waits for them.
    ctx.layOut = [this] {
        RequestLayoutRule(RULE_ACTIVATION);
        RequestLayoutRule(RULE_IO_PAGE);
    };
    ::FillFormFromTable(ctx);
}

// A rule that asks for another one does so through RequestLayoutRule, so follow-up rules are
// counted as well.
LayoutContext CK7T40FrameWnd::Layout()
{
    return LayoutContext{
        .pm = m_pm,
        .table = m_params,
        .tabs = m_tabs,
        .ioModel = m_ioModel,
        .postRule = [this](int rule, long channel) { RequestLayoutRule(rule, channel); },
        .messageBox =
            [](const std::string& text, const std::string& caption) {
                GetDialogs().MessageBox(nullptr, text, caption, MessageBoxIcon::None);
            },
        .langText = [](const std::string& section, const std::string& key) { return GetLangText(section, key); },
    };
}

// The number is limited before it is narrowed: 4294967298 cast straight to a 32-bit unsigned would
// come out as rule 2, whereas here it becomes 1000.
LRESULT CK7T40FrameWnd::ApplyLayoutRule(WPARAM rule, LPARAM channel)
{
    LayoutContext ctx = Layout();
    // Numbers past the rules all do the same (the closing step); keep them past the rules.
    const unsigned number = rule > 1000 ? 1000u : static_cast<unsigned>(rule);
    m_layoutRunner.Run(ctx, number, static_cast<long>(channel));
    return 0;
}

// Works out what a save would write now and asks about that. A blocked plan means there is no full
// read to compare the form with, so the answer is yes without a question.
bool CK7T40FrameWnd::MayDiscardEdits()
{
    const WritePlan plan = PlanSave();
    if (plan.blocked) return true;
    // Counts settings, not writes: planned writes named A, A and B make two.
    std::set<std::string> settings;
    for (const PlannedWrite& write : plan.writes) settings.insert(write.name);
    return ConfirmDiscard(this, settings.size(), m_openedFile ? DiscardOf::FileEdits : DiscardOf::DeviceEdits);
}

std::string CK7T40FrameWnd::ProgressText(const char* key)
{
    return GetLangText("Progress", key);
}
