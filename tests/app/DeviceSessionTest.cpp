// The frame against the simulated device: open, log in, read, close.
#include "FrameFixture.h"
#include "ProgramVersion.h"

#include "app/ExitSignals.h"
#include "app/WinMain.h"
#include "link/PortLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include "link/CommandJob.h"

namespace {

class DeviceSessionTest : public FrameFixture {
protected:
    // Start-up options whose window opens the first port as soon as it is shown; frame then
    // points at the window's frame.
    static StartOptions OpeningTheFirstPort(CK7T40FrameWnd*& frame)
    {
        StartOptions options;
        options.onShown = [&frame](CK7T40FrameWnd& shown) {
            frame = &shown;
            shown.SetLogPaceMs(0);
            if (auto* ports = dynamic_cast<CComboUI*>(shown.PaintManager().FindControl("SerialPort")))
                ports->SelectItem(0);
            if (CControlUI* open = shown.PaintManager().FindControl("Open")) open->UserClick();
        };
        return options;
    }
    // Runs the loop until the frame is logged in or the deadline passes; whether it is.
    static bool DrainUntilLoggedIn(CK7T40FrameWnd& frame, std::chrono::steady_clock::time_point end)
    {
        CMessageLoop& loop = CMessageLoop::Default();
        while (!frame.IsLoggedIn() && std::chrono::steady_clock::now() < end) {
            loop.DrainOnce();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return frame.IsLoggedIn();
    }
};

const char* const kCommandControls[] = {"Save",    "Load",   "RestoreFactory", "LoadFromFile", "SaveToFile",
                                        "SetTime", "GetVer", "READFILELOG",    "CPIN",         "CSQ",
                                        "quit"};

// With the port closed the file buttons work on files alone; the other commands are off.
bool ClosedPortState(CK7T40FrameWnd& frame)
{
    for (const char* name : kCommandControls) {
        const std::string button = name;
        const bool file = button == "LoadFromFile" || button == "SaveToFile";
        CControlUI* c = frame.PaintManager().FindControl(name);
        if (!c || c->IsEnabled() != file) return false;
    }
    return true;
}

bool AllEnabled(FrameFixture& f, bool enabled, CK7T40FrameWnd& frame)
{
    (void)f;
    for (const char* name : kCommandControls) {
        CControlUI* c = frame.PaintManager().FindControl(name);
        if (!c || c->IsEnabled() != enabled) return false;
    }
    return true;
}

TEST_F(DeviceSessionTest, OpensLogsInByThePromptReadsAndCloses)
{
    SimOptions options;
    options.deviceType = "6350-L";
    options.initialValues = {{"LORA ID", "4711"}, {"Access Point Name", "internet.example"}};
    StartDevice(options);
    CreateFrame();

    Combo("SerialPort")->SelectItem(0);
    Click("Open");
    EXPECT_TRUE(m_frame->Port().IsOpen());
    EXPECT_EQ(Find("Open")->GetText(), GetLangText("OnStartCom", "Close"));
    EXPECT_EQ(m_frame->TimeoutMultiplier(), 1);
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsLoggedIn(); })) << LogText();
    EXPECT_EQ(Find("DeviceState")->GetText(), GetLangText("SetDeviceState", "szLoginOn"));
    EXPECT_FALSE(Find("helpGroupBox")->IsShown());
    EXPECT_FALSE(Find("Login")->IsEnabled());
    for (const char* name : {"SerialPort", "BaudRate1", "Checkcode"}) EXPECT_FALSE(Find(name)->IsEnabled()) << name;
    ASSERT_TRUE(PumpUntil([&] { return AllEnabled(*this, true, *m_frame); }));

    Click("Load");
    ASSERT_TRUE(PumpUntil([&] { return AllEnabled(*this, false, *m_frame); }));  // busy while the job runs
    ASSERT_TRUE(PumpUntil([&] { return Find("LORA ID")->GetText() == "4711"; }, std::chrono::seconds(30))) << LogText();
    EXPECT_EQ(Find("Access Point Name")->GetText(), "internet.example");
    EXPECT_TRUE(m_frame->Tabs()[TAB_LORA].available) << m_frame->Parameters().ParameterAt("Device Type").value;
    EXPECT_TRUE(PumpUntil([&] { return m_frame->Tabs()[TAB_IO].available; }));  // after the posted rules
    EXPECT_EQ(m_frame->IoModel(), 1);
    EXPECT_EQ(Find("Ver")->GetText(), std::string("6350 ZudizozedAvuz V") + kProgramVersion);
    ASSERT_TRUE(PumpUntil([&] { return AllEnabled(*this, true, *m_frame); }));
    // Every combobox parameter the device reports shows a selection.
    for (const auto& [name, row] : m_frame->Parameters()) {
        if (row.kind != "Combobox" || row.value.empty() || name == "I/O selection") continue;
        if (auto* combo = Combo(name)) {
            EXPECT_GE(combo->GetCurSel(), 0) << name << " = " << row.value;
        }
    }

    Click("Open");
    EXPECT_FALSE(m_frame->Port().IsOpen());
    Pump(std::chrono::milliseconds(50));
    EXPECT_EQ(Find("Open")->GetText(), GetLangText("OnStartCom", "Open"));
    EXPECT_FALSE(m_frame->IsLoggedIn());
    EXPECT_EQ(Find("DeviceState")->GetText(), GetLangText("SetDeviceState", "szLoginOff"));
    EXPECT_TRUE(ClosedPortState(*m_frame));
    EXPECT_FALSE(Find("Login")->IsEnabled());
    for (const char* name : {"SerialPort", "BaudRate1", "Checkcode"}) EXPECT_TRUE(Find(name)->IsEnabled()) << name;
    EXPECT_NE(LogText().find(GetLangText("OnStartCom", "CloseNotice", "\r\n")), std::string::npos);
    // The device was left as it was found: out of its setting mode.
    EXPECT_TRUE(PumpUntil([&] { return !m_device->InSettingMode(); }));
    EXPECT_EQ(m_device->Transcript().back(), "at+quit");
}

// "Open" finds its way in whatever the device is doing, without a stray byte: a running device
// gets the escape only, one in its start-up window "s" only after its prompt, and one left in
// its setting mode that ignores the escape the harmless query. The log says which way got in.
// The worker's "idle" is a send and a job's end a post, so a main thread that was busy meanwhile
// handles the idle first: the bar is idle after the read all the same.
TEST_F(DeviceSessionTest, TheBarIsIdleAfterAReadWhenTheIdleNoticeOvertakesItsEnd)
{
    SimOptions options;
    options.initialValues = {{"LORA ID", "4711"}};
    StartDevice(options);
    CreateFrame();
    OpenAndLogIn();
    ASSERT_TRUE(PumpUntil([&] { return AllEnabled(*this, true, *m_frame); }));
    auto* bar = dynamic_cast<CProgressUI*>(Find("Progress"));
    ASSERT_NE(bar, nullptr);

    Click("Load");
    // The loop runs until the read is shown, then looks away until the worker waits in its idle
    // send: the job's end is queued behind that send by then.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool overtaken = false;
    while (!overtaken && std::chrono::steady_clock::now() < end) {
        const bool shown = Find("LORA ID")->GetText() == "4711";
        overtaken = shown && m_loop.PendingSendCount() > 0;
        if (!shown) m_loop.DrainOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(overtaken) << LogText();
    ASSERT_GT(m_loop.PendingPostCount(), 0u);

    ASSERT_TRUE(PumpUntil([&] { return AllEnabled(*this, true, *m_frame) && m_loop.PendingPostCount() == 0; }));
    EXPECT_EQ(bar->GetValue(), 0) << bar->GetValue() << "/" << bar->GetMaxValue() << " " << bar->GetText();
    EXPECT_EQ(bar->GetText(), "");
}

TEST_F(DeviceSessionTest, OpenLogsInInEveryDeviceState)
{
    struct Case {
        const char* state;
        double promptSeconds;
        bool inSetting;
        std::vector<std::string> transcript;
        const char* way;
    };
    const Case cases[] = {
        {"running", 0, false, {"+++"}, "ByEscape"},
        {"start-up window", 5, false, {"s"}, "ByPrompt"},
        {"left in setting mode", 0, true, {"At+VER"}, "AlreadyIn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        SimOptions options;
        options.promptSeconds = c.promptSeconds;
        options.inSetting = c.inSetting;
        options.escapeInSetting = false;
        StartDevice(options);
        CreateFrame();
        OpenAndLogIn();
        EXPECT_TRUE(m_device->InSettingMode());
        EXPECT_EQ(m_device->Transcript(), c.transcript);
        EXPECT_TRUE(PumpUntil([&] { return LogText().find(GetLangText("OnLogin", c.way)) != std::string::npos; }))
            << LogText();

        ASSERT_TRUE(PumpUntil([&] { return Find("quit")->IsEnabled(); }));
        Click("quit");
        m_loop.DrainOnce();  // the posted state applies before the device can answer
        EXPECT_FALSE(Find("Load")->IsEnabled());
        ASSERT_TRUE(PumpUntil([&] { return !m_device->InSettingMode(); }));
        EXPECT_TRUE(PumpUntil([&] { return !m_frame->IsLoggedIn() && Find("Login")->IsEnabled(); }));
        m_frame->StopWorker();
        m_frame.reset();
        m_loop.Reset();
    }
}

// The end of a run (the close button, the language switch) logs the device out first, so that
// the next run finds it answering its login.
TEST_F(DeviceSessionTest, EndingTheRunWhileLoggedInLeavesTheSettingMode)
{
    StartDevice();
    CK7T40FrameWnd* frame = nullptr;
    StartOptions options = OpeningTheFirstPort(frame);
    bool loggedIn = false;
    options.runLoop = [&] {
        CMessageLoop& loop = CMessageLoop::Default();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        loggedIn = DrainUntilLoggedIn(*frame, end);
        frame->PaintManager().FindControl("closebtn")->UserClick();
        while (loop.DrainOnce()) {}
        return loop.GetQuitCode();
    };
    EXPECT_EQ(WinMain(options), 0);
    ASSERT_TRUE(loggedIn);
    EXPECT_EQ(m_device->Transcript().back(), "at+quit");
    EXPECT_FALSE(m_device->InSettingMode());
    CMessageLoop::Default().Reset();
}

// The window ended from outside (SIGTERM, SIGHUP, SIGINT) ends as its close button would, without
// a question about the form's edits: the device gets its logout and the port is free at once.
TEST_F(DeviceSessionTest, ASignalEndsTheWindowsRunWithTheLogout)
{
    StartDevice();
    CK7T40FrameWnd* frame = nullptr;
    StartOptions options = OpeningTheFirstPort(frame);
    bool loggedIn = false;
    options.runLoop = [&] {
        CMessageLoop& loop = CMessageLoop::Default();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        loggedIn = DrainUntilLoggedIn(*frame, end);
        frame->PaintManager().FindControl("LORA ID")->SetText("99");
        raise(SIGTERM);
        while (!loop.HasEnded() && std::chrono::steady_clock::now() < end) {
            loop.DrainOnce();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return loop.GetQuitCode();
    };
    {
        const CExitSignals signals([](int) { CMessageLoop::Default().PostQuit(0); });
        EXPECT_EQ(WinMain(options), 0);
        EXPECT_EQ(CExitSignals::Received(), SIGTERM);
    }
    ASSERT_TRUE(loggedIn);
    EXPECT_TRUE(m_dialogs.GetQuestions().empty());
    EXPECT_EQ(m_device->Transcript().back(), "at+quit");
    EXPECT_FALSE(m_device->InSettingMode());
    const int fd = open(m_device->SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(ExclusiveModeSet(fd));
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    close(fd);
    CMessageLoop::Default().Reset();
}

// A device that answers neither the escape nor the query: the log says so once and offers
// "Log out", which frees it for the next login.
TEST_F(DeviceSessionTest, ALoginWithoutAnswerSaysWhatToTryAndLogOutFreesTheDevice)
{
    SimOptions options;
    options.promptSeconds = 0;
    options.inSetting = true;
    options.escapeInSetting = false;
    options.noAnswer = {"At+VER"};
    StartDevice(options);
    m_timeoutScale = 10;
    CreateFrame();
    Combo("SerialPort")->SelectItem(0);
    Click("Open");
    EXPECT_FALSE(Find("quit")->IsEnabled());
    const std::string hint = GetLangText("OnLogin", "NoAnswer", "\r\n");
    ASSERT_TRUE(PumpUntil([&] { return LogText().find(hint) != std::string::npos; })) << LogText();
    ASSERT_FALSE(m_frame->IsLoggedIn());
    m_frame->SendMessage(WM_TIMER, TIMER_LOGIN_HINT);  // a late hint says nothing more
    const std::string log = LogText();
    EXPECT_EQ(log.find(hint), log.rfind(hint));
    EXPECT_TRUE(Find("quit")->IsEnabled());
    EXPECT_FALSE(Find("Load")->IsEnabled());
    EXPECT_EQ(m_device->Transcript(), (std::vector<std::string>{"At+VER"}));

    Click("quit");
    ASSERT_TRUE(PumpUntil([&] { return !m_device->InSettingMode(); })) << LogText();
    // Once the quit has its answer: a login answered while the quit still waits ends that wait,
    // and the quit's end then shows the form logged out again.
    ASSERT_TRUE(PumpUntil([&] { return m_frame->PendingKind() == KIND_NONE && Find("Login")->IsEnabled(); }));
    Click("Login");
    EXPECT_TRUE(PumpUntil([&] { return m_frame->IsLoggedIn(); })) << LogText();
    EXPECT_EQ(m_device->Transcript(), (std::vector<std::string>{"At+VER", "at+quit", "+++"}));
}

TEST_F(DeviceSessionTest, BaudRateAndCheckCodeSetTheLineAndTheTimeouts)
{
    struct Case {
        const char* baud;
        const char* code;
        int multiplier;
        const char* settings;
    };
    const Case cases[] = {
        {"9600", "8N1", 1, "baud=9600 parity=N data=8 stop=1"},
        {"115200", "8O1", 1, "baud=115200 parity=O data=8 stop=1"},
        {"4800", "8E1", 2, "baud=4800 parity=E data=8 stop=1"},
        {"1200", "7E2", 8, "baud=1200 parity=E data=7 stop=2"},
    };
    // A device that answers no login: the port stays open and logged out.
    SimOptions silent;
    silent.promptSeconds = 0;
    silent.inSetting = true;
    silent.escapeInSetting = false;
    silent.noAnswer = {"*"};
    StartDevice(silent);
    CreateFrame();
    const auto select = [](CComboUI* combo, const std::string& text) {
        for (int i = 0; i < combo->GetCount(); ++i)
            if (combo->GetItemAt(i)->GetText() == text) return combo->SelectItem(i);
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Combo("SerialPort")->SelectItem(0);
        ASSERT_TRUE(select(Combo("BaudRate1"), c.baud));
        ASSERT_TRUE(select(Combo("Checkcode"), c.code));
        Click("Open");
        ASSERT_TRUE(m_frame->Port().IsOpen());
        EXPECT_EQ(m_frame->TimeoutMultiplier(), c.multiplier);
        EXPECT_EQ(m_frame->Port().SettingsText(), c.settings);
        EXPECT_EQ(m_frame->PendingKind(), KIND_LOGIN);  // the escape's answer awaited
        // A loaded machine (the sanitizer runs) may take longer than a moment.
        EXPECT_TRUE(PumpUntil([&] { return Find("Login")->IsEnabled(); }, std::chrono::seconds(5)));
        EXPECT_FALSE(Find("BaudRate1")->IsEnabled());
        Click("Open");
        ASSERT_FALSE(m_frame->Port().IsOpen());
        Pump(std::chrono::milliseconds(20));
    }
}

TEST_F(DeviceSessionTest, ClosingWithAJobInFlightEndsItWithTheTimeoutText)
{
    SimOptions options;
    options.noAnswer = {"AT+SHOW"};
    StartDevice(options);
    m_timeoutScale = 2;  // 480 ms instead of 24 s
    CreateFrame();
    OpenAndLogIn();
    ASSERT_TRUE(PumpUntil([&] { return Find("Load")->IsEnabled(); }));
    Click("Load");
    ASSERT_TRUE(PumpUntil([&] { return m_device->WaitForTranscript("AT+SHOW", std::chrono::milliseconds(0)); }));
    Click("Open");  // close while the read waits for its reply
    EXPECT_EQ(m_frame->Jobs().size(), 0u);
    const std::string outTime = GetLangText("WorkerJobThreadProc", "OutTime", "\r\n");
    ASSERT_TRUE(PumpUntil([&] { return LogText().find(outTime) != std::string::npos; })) << LogText();
}

TEST_F(DeviceSessionTest, QuittingDoesNotWaitForADeviceThatNeverAnswers)
{
    SimOptions options;
    options.noAnswer = {"AT+SHOW"};
    StartDevice(options);
    CreateFrame();  // full 24 s time-out
    OpenAndLogIn();
    ASSERT_TRUE(PumpUntil([&] { return Find("Load")->IsEnabled(); }));
    Click("Load");
    ASSERT_TRUE(PumpUntil([&] { return m_device->WaitForTranscript("AT+SHOW", std::chrono::milliseconds(0)); }));
    // The run ends while the worker waits for the reply; teardown must not wait it out
    // (the test would hang on it).
    Find("closebtn")->UserClick();
    m_loop.DrainOnce();
    ASSERT_TRUE(m_loop.HasEnded());
    m_frame->StopWorker();
    m_frame.reset();
}

TEST_F(DeviceSessionTest, DeviceThatGoesAwayClosesThePortOnce)
{
    StartDevice();
    CreateFrame();
    OpenAndLogIn();
    m_device->Hangup();
    ASSERT_TRUE(PumpUntil([&] { return !m_frame->Port().IsOpen(); })) << LogText();
    Pump(std::chrono::milliseconds(200));
    const std::string lost = GetLangText("OnStartCom", "DeviceLost", "\r\n");
    const std::string log = LogText();
    ASSERT_NE(log.find(lost), std::string::npos);
    EXPECT_EQ(log.find(lost), log.rfind(lost));
    EXPECT_TRUE(Find("SerialPort")->IsEnabled());
    EXPECT_TRUE(m_dialogs.GetBoxes().empty());
}

}  // namespace
