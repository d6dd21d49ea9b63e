// The main frame: the tool's one window and the owner of all state. It reads like a
// switchboard: every message and notification is handed to the unit that does the work.
#pragma once

#include "app/FormFile.h"
#include "app/LangLinkTexts.h"
#include "app/LogPane.h"
#include "app/Messages.h"
#include "app/ProgressView.h"
#include "app/WriteReview.h"
#include "app/WriteRun.h"
#include "form/FormContext.h"
#include "form/LayoutRules.h"
#include "form/TabTable.h"
#include "link/CommandJob.h"
#include "link/DeviceDialog.h"
#include "link/JobQueue.h"
#include "link/LogMask.h"
#include "link/LoginSequence.h"
#include "link/PortWatch.h"
#include "link/ManualResetEvent.h"
#include "link/ReceiveBuffer.h"
#include "link/SerialPort.h"
#include "link/Worker.h"
#include "params/CodePage.h"
#include "params/FileLoad.h"
#include "params/ParameterTable.h"
#include "params/SavePass.h"
#include "params/ShowReply.h"
#include "ui/Controls.h"
#include "ui/PaintManager.h"
#include "ui/WindowWnd.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What "Open" does to get into the device's setting mode.
enum class OpenLogin {
    Auto,  // the escape, "s" at each start-up prompt, then the harmless query (link/LoginSequence.h)
    Key,   // "s" every 100 ms until the device enters its setting mode
    None,  // nothing: the front end logs in itself
};

class CK7T40FrameWnd : public CWindowWnd, public INotifyUI {
public:
    CK7T40FrameWnd();
    ~CK7T40FrameWnd() override;

    const char* GetWindowClassName() const override { return "K7T40"; }
    unsigned GetClassStyle() const override { return CS_DBLCLKS; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hwnd) override;
    virtual void InitControls();
    virtual LRESULT OnSysCommand(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnClose(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);

    void Notify(TNotifyUI& msg) override;

    // Help pane and version texts.
    void InitValue();
    // The quick guide (Help.txt) in a window of its own, at any time.
    void ShowHelp();
    // Log pane (see CLogPane): main thread only; shown at once, after the posted texts that wait.
    void AppendLog(const std::string& text);
    // Log pane from any thread; length 0 means the whole text. The pane takes posted texts at
    // most once per pace interval, everything that came in the meantime at once.
    void PostLog(const char* text, std::size_t length = 0);
    void PostLog(const std::string& text) { PostLog(text.c_str(), text.size()); }
    // The same for bytes the device sent (main thread), shown as text of the device's code page;
    // the tool's own texts start on a new line after them.
    void PostEcho(const std::string& text);
    CLogPane& Log() { return m_log; }
    // Time stamps on the log's lines from now on, kept in config.ini ("LogTimestamps" in "Set").
    void SetLogTimestamps(bool on);
    // The save dialog, then the pane's text into the chosen file; a box when it fails.
    void SaveLog();

    // Port list and connection.
    bool EnumSerialPorts();
    // The list again after ports came or went, keeping the chosen port when it is still there;
    // while the port is open, once it closes.
    LRESULT OnPortsChanged();
    // Follows ports that come and go from these events (a test's own source); the frame
    // watches udev's by itself.
    void WatchPorts(std::unique_ptr<IPortEventSource> source);
    void OnStartCom();
    // Enable states by port, login and job state.
    LRESULT ApplyUiState(bool enable, LPARAM group);
    // Runs a layout rule on the main thread.
    LRESULT ApplyLayoutRule(WPARAM rule, LPARAM channel);
    void SaveChanges();
    // Configuration files: the save dialog and a fresh read (KIND_READ_FOR_SAVE), whose reply
    // SaveToFile writes; the open dialog, the file into the form, and a read (KIND_READ_FOR_LOAD) whose
    // differences from the form are written.
    LRESULT SaveConfigFile();
    void SaveToFile();
    LRESULT onLoadFrommFile();
    // Files without a device: with the port closed, "Load file" opens a file here (the form
    // shows its values on its device's layout) and "Save file" writes the form's values as that
    // file with those values in place.
    LRESULT OpenConfigFile();
    // The file into the form as the open dialog's choice would; false (the log says why) when it
    // cannot be read, holds no whole configuration, or the port is open.
    bool OpenConfigFileAt(const std::string& path);
    LRESULT SaveFormToFile();
    // The form's values into that file as "Save file" saves them with no device; false (the log
    // or a box says why) when nothing was saved.
    bool SaveFormToFileAt(const std::string& path);
    // The file opened with no device, whose values the form started from.
    const std::optional<OpenedFile>& OpenedConfigFile() const { return m_openedFile; }
    // dtucfg: a file made for another model is taken (true) or not (false) without a question
    // to the user; nothing: the user is asked.
    void SetOtherModelAnswer(std::optional<bool> answer) { m_otherModelAnswer = answer; }
    // A file is being loaded: its device read or its layout is still to come.
    bool LoadPending() const { return m_pendingLoad != nullptr || m_afterLayout != nullptr; }
    const std::string& ConfigFilePath() const { return m_configPath; }
    LRESULT OnSwitchLanguage();
    void FillFormFromTable();
    // The same from another table (the device's with a file's values).
    void FillFormFrom(const CParameterTable& table);

    // What the window remembers in config.ini: its place and size, and the connection last
    // opened. Off unless asked for before the window is created (the window program; dtucfg and
    // the tests leave config.ini alone).
    void SetRemembersChoices(bool on) { m_remembersChoices = on; }
    // The window where it was left, within the screen's available area; centred the first time.
    void PlaceWindow();
    void SaveWindowPlacement();

    // Leaves the device as it was found: while logged in with the port open, sends the logout
    // command; with waitMs, gives it that long (times the slow-line multiplier) to go out.
    void LeaveSettingMode(int waitMs);
    // Before the window is made: whether the port list holds the machine's ports and follows
    // them (true unless set), or only the DTU_EXTRA_PORTS paths.
    void SetMachinePorts(bool machine) { m_machinePorts = machine; }
    // How the next "Open" logs in; Auto unless set.
    void SetOpenLogin(OpenLogin how) { m_openLogin = how; }
    // The open's login as it stands: trying, in, failed or off.
    const CLoginSequence& Login() const { return *m_login; }

    // Starts the worker thread; false when it could not be started.
    bool StartWorker();
    // Stops the worker and waits for it (it never waits out a device time-out).
    void StopWorker();

    // Accessors for the front ends and tests.
    CPaintManagerUI& PaintManager() { return m_pm; }
    CParameterTable& Parameters() { return m_params; }
    TabTable& Tabs() { return m_tabs; }
    // Whether a page is offered now (the Save pass writes its rows); valid while the frame is.
    PageAvailable OfferedPages() const;
    CJobQueue& Jobs() { return m_jobs; }
    CReceiveBuffer& Received() { return m_received; }
    CSerialPort& Port() { return m_port; }
    bool IsLoggedIn() const { return m_loggedIn; }
    bool IsBg36() const { return m_bg36; }
    int IoModel() const { return m_ioModel; }
    int TimeoutMultiplier() const { return m_timeoutMultiplier.load(); }
    int PendingKind() const { return m_pendingKind.load(); }
    void SetLanguageValue(int language) { m_language = language; }
    int GetLanguageValue() const { return m_language; }

    // Main thread: called with each finished job, in the order the worker ran them (front ends
    // that wait for their own command). Empty: nobody listens.
    void SetJobObserver(std::function<void(const JobResult&)> observer) { m_jobObserver = std::move(observer); }
    // dtucfg: every Save pass's list of writes goes to `plan` (as the pass made it, before
    // anything is queued); with `dryRun`, nothing is queued. `approve`, when set, is asked with
    // the plan before the run begins: no, and nothing is backed up or sent (the run ends
    // Declined).
    struct SaveHooks {
        bool dryRun = false;
        std::function<void(const WritePlan&)> plan{};
        std::function<bool(const WritePlan&)> approve{};
    };
    void SetSaveHooks(SaveHooks hooks) { m_saveHooks = std::move(hooks); }
    // The writes a Save would queue now, sending nothing. `blocked` is set (with the reason in
    // the notices) when no read or load since the port opened carried the configuration.
    WritePlan PlanSave();
    // Whether what a Save would write now may be thrown away: true when there is none or the
    // user says so (closing the window, switching the language, closing the port).
    bool MayDiscardEdits();
    // Runs of writes (app/WriteRun.h): each Save is one, based on the last read. Every run ends
    // with a report to the observer (main thread), whatever ends it.
    void SetWriteReportObserver(std::function<void(const WriteReport&)> observer)
    {
        m_writeReportObserver = std::move(observer);
    }
    // The check after the writes, as "VerifyWrites" in section "Set" of config.ini has it (on
    // unless "0"), or as set here for this run of the program.
    void SetVerifyWrites(bool verify) { m_verifyWrites = verify; }
    bool VerifyWrites() const;
    bool WriteRunActive() const { return m_writeRun && m_writeRun->Active(); }
    // Ends the run of writes going on (the front end stopped waiting): nothing more is sent, and
    // the job in flight ends now; the report follows once that job is over.
    void StopWriteRun(WriteRunEnd why);
    // The same, reported now without waiting for the job in flight (its write unanswered).
    void CutWriteRun(WriteRunEnd why);
    // A configuration reply taken as a read takes it: into the table, the form filled from it.
    ShowReplyRead TakeConfigurationReply(const std::string& reply);
    // Whether the last read or load carried the configuration that a Save compares with.
    bool HasConfiguration() const { return m_configuration == ConfigurationState::Read; }

    // Test settings: the log pane's pace (0: every text at once), the worker's time-out scale,
    // and how the program starts itself again after a language switch.
    void SetLogPaceMs(int ms) { m_log.SetPaceMs(ms); }
    void SetTimeoutScalePercent(int percent) { m_timeoutScalePercent = percent; }
    void SetRelauncher(std::function<bool(const std::string& program)> relaunch) { m_relaunch = std::move(relaunch); }

    // The process-wide frame, for code that has no other way to reach it.
    static CK7T40FrameWnd* Instance() { return s_instance; }

private:
    LRESULT OnCreate();
    // The desktop icon the package installs (the copy beside this program's files, else the
    // desktop's icon theme), else the skin's own.
    void SetWindowIcon();
    LRESULT OnNcHitTest(LPARAM lParam);
    void OnTimer(UINT_PTR id);
    LRESULT OnShowDone();
    LRESULT OnLogMessage(WPARAM wParam, bool own);
    LRESULT OnJobDone(WPARAM wParam);
    // A device query's answer in words, in the log and, for the network mode, in its field.
    void ReportQuery(const JobResult& result);
    // A key of the window's (FrameKeys.h).
    LRESULT OnCommand(WPARAM command);
    LogPaneContext LogContext();
    // The log panel's width ("LogWidth" of section "Set" in config.ini) and its time stamps.
    void RestoreLogSettings();
    void SaveLogWidth(int width);
    // The log pane's context menu, and what its items do.
    void SetLogMenu();
    void OnLogMenu(const std::string& item);
    void OnPortLost();
    void RestoreConnectionChoice();
    void RememberConnectionChoice(int portNumber);
    void ClosePort(WriteRunEnd why = WriteRunEnd::PortClosed);
    void StartLoginHint();
    void StopLoginHint();
    void OnLoginHint();
    LoginSequenceContext LoginContext();
    void OnLoginFailed(LoginFailure why);
    // The harmless query of the login ended.
    void OnLoginProbeDone(const JobResult& result);
    // The read the next Save is based on. A reply that did not carry the configuration leaves
    // the table partly as it was, so nothing may be written on its basis.
    enum class ConfigurationState { None, Read, Cut, Missing };
    // Parses a device's configuration reply into the table and notes whether a write may be
    // based on it (and, if not, says why in the log).
    ShowReplyRead ReadConfiguration(const char* text, std::size_t length);
    void ForgetConfiguration() { m_configuration = ConfigurationState::None; }
    // The list of the plan's writes for the user to check: true when they are to be sent. A plan
    // with nothing to write says so in the log; a cancelled one is reported as not confirmed.
    bool ReviewWrites(WritePlan& plan, ReviewOf what, std::vector<LeftOutSetting> leftOut = {});
    // Starts a run of the plan's writes on the basis of the last read.
    void StartWriteRun(WritePlan plan, std::vector<LeftOutSetting> leftOut = {});
    WriteRunContext MakeWriteRunContext();
    GroupContext Groups();
    LayoutContext Layout();
    DeviceDialogContext DialogContext();
    WorkerContext MakeWorkerContext();
    // Stops the login key timer from the worker's thread.
    std::function<void()> StopLoginTimerFromAnyThread();
    void RequestLayoutRule(int rule, LPARAM channel = 0);
    // A rule request has been handled; runs what waited for the rules once none is left.
    void OnLayoutRuleDone();
    // Runs next once every layout rule requested so far has run (at once when none waits).
    void WhenLayoutSettled(std::function<void()> next);
    // The device's reply to the read after a file was chosen: the file's values in the form on
    // the device's layout, and their differences written.
    void OnDeviceReadForLoad(const JobResult& result);
    // Whether a file made for another device type or radio module is to be loaded anyway.
    bool TakeFileOfOtherModel(const LoadedFile& file, const std::string& deviceType, const std::string& deviceRf);

    // Members in the order the frame is built and torn down.
    TabTable m_tabs;
    CReceiveBuffer m_received;
    CManualResetEvent m_replyEvent;
    CParameterTable m_params;
    std::unique_ptr<CWorker> m_worker;
    bool m_loggedIn = false;
    std::atomic<bool> m_loggedInShared{false};  // the worker's copy of the flag
    int m_ioModel = 0;
    std::atomic<int> m_pendingKind{KIND_NONE};
    CJobQueue m_jobs;
    std::string m_configPath;
    std::unique_ptr<LoadedFile> m_pendingLoad;  // a file whose device read is to come
    std::optional<OpenedFile> m_openedFile;     // a file opened with the port closed
    std::optional<bool> m_otherModelAnswer;
    int m_layoutPending = 0;              // layout rules posted and not yet run
    std::function<void()> m_afterLayout;  // what waits for them
    CPaintManagerUI m_pm;
    CSerialPort m_port;
    int m_language = 0;
    std::atomic<int> m_timeoutMultiplier{1};
    bool m_bg36 = false;
    CControlUI* m_closeBtn = nullptr;
    CControlUI* m_maxBtn = nullptr;
    CControlUI* m_restoreBtn = nullptr;
    CControlUI* m_minBtn = nullptr;
    CLogPane m_log{LogContext()};
    std::string m_logPath;  // the log file saved last
    bool m_remembersChoices = false;

    SecretTerms m_secrets;
    LangLinkTexts m_linkTexts;
    std::unique_ptr<CDeviceDialog> m_dialog;
    std::unique_ptr<CLoginSequence> m_login;
    OpenLogin m_openLogin = OpenLogin::Auto;
    bool m_machinePorts = true;
    std::uint64_t m_loginProbe = 0;  // the serial of the login's query while it runs
    static std::string ProgressText(const char* key);
    CProgressView m_progress{ProgressContext{.form = m_pm,
                                             .readText = [] { return ProgressText("Read"); },
                                             .writeText = [] { return ProgressText("Write"); },
                                             .checkText = [] { return ProgressText("Check"); }}};
    CDeviceTextStream m_echoText;  // the device's bytes for the log
    bool m_loginHintDue = false;
    int m_timeoutScalePercent = 100;
    std::function<bool(const std::string&)> m_relaunch;
    CPortWatch m_portWatch;
    bool m_portsChangedWhileOpen = false;
    std::function<void(const JobResult&)> m_jobObserver;
    SaveHooks m_saveHooks;
    ConfigurationState m_configuration = ConfigurationState::None;
    std::string m_configurationReply;  // the read a Save is based on
    std::unique_ptr<CWriteRun> m_writeRun;
    std::function<void(const WriteReport&)> m_writeReportObserver;
    std::optional<bool> m_verifyWrites;
    CLayoutRunner m_layoutRunner;

    static CK7T40FrameWnd* s_instance;
};
