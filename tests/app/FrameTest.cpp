#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <system_error>
#include <thread>

#include "FrameFixture.h"
#include "ProgramVersion.h"
#include "app/WinMain.h"
#include "app/settings/Profile.h"
#include "link/PortList.h"
#include "tests/link/PtyPair.h"

namespace {

class FrameTest : public FrameFixture {};

TEST_F(FrameTest, InitialisesTheFormForAClosedPort)
{
    CreateFrame(false);
    Pump(std::chrono::milliseconds(50));
    // Closed port: commands and Login off, port settings on, device shown as logged off.
    for (const char* name : {"Load", "Save", "quit", "Login"}) {
        ASSERT_NE(Find(name), nullptr) << name;
        EXPECT_FALSE(Find(name)->IsEnabled()) << name;
    }
    for (const char* name : {"SerialPort", "BaudRate1", "Checkcode"}) EXPECT_TRUE(Find(name)->IsEnabled()) << name;
    EXPECT_EQ(Find("DeviceState")->GetText(), GetLangText("SetDeviceState", "szLoginOff"));
    // All pages but the I/O page are offered; the first one is current.
    EXPECT_FALSE(m_frame->Tabs()[TAB_IO].available);
    EXPECT_TRUE(m_frame->Tabs()[TAB_WORKMODE].available);
    EXPECT_FALSE(Find("IOTab")->IsShown());
    EXPECT_EQ(dynamic_cast<CTabLayoutUI*>(Find("switch"))->GetCurSel(), 0);
    EXPECT_EQ(dynamic_cast<CRichEditUI*>(Find("richedit"))->GetLimitText(), 300000);
    EXPECT_EQ(Find("Ver")->GetText(), std::string("6350_E ZudizozedAvuz V") + kProgramVersion);
    EXPECT_EQ(Find("VerDown")->GetText(), std::string("Velmora 2017/12/26 V") + kProgramVersion);
}

TEST_F(FrameTest, UnhandledMessageGoesToTheDefaultHandling)
{
    CreateFrame(false);
    const std::string before = LogText();
    EXPECT_EQ(m_frame->SendMessage(WM_USER + 1103, 1, 2), 0);
    Pump(std::chrono::milliseconds(20));
    EXPECT_EQ(LogText(), before);
}

TEST_F(FrameTest, CaptionHitTestLetsControlsInTheBandWork)
{
    CreateFrame(false);
    CControlUI* button = Find("closebtn");
    CControlUI* layout = Find("HorizontalLayoutUI6")->GetParent();
    CControlUI* under = nullptr;
    m_host.SetControlAt([&](const CWindowWnd*, POINT) { return under; });
    const RECT wr = m_frame->GetWindowRect();
    const auto hit = [&](int x, int y) {
        return m_frame->SendMessage(WM_NCHITTEST, 0, MakePointLParam(wr.left + x, wr.top + y));
    };
    const int band = m_frame->PaintManager().GetCaptionRect().bottom;
    ASSERT_GT(band, 10);

    under = nullptr;
    EXPECT_EQ(hit(200, 5), HTCLIENT);  // nothing under the point
    under = layout;
    EXPECT_EQ(hit(200, 5), HTCAPTION);
    under = button;
    EXPECT_EQ(hit(200, 5), HTCLIENT);
    under = layout;
    EXPECT_EQ(hit(200, band + 1), HTCLIENT);  // below the band

    // A form drawn larger for a larger font has a taller band: all of it drags the window.
    m_frame->PaintManager().SetScale(1.52);
    EXPECT_EQ(hit(200, band + 1), HTCAPTION);
    EXPECT_EQ(hit(200, band * 152 / 100 - 1), HTCAPTION);
    EXPECT_EQ(hit(200, band * 152 / 100 + 1), HTCLIENT);
}

TEST_F(FrameTest, MaximiseAndRestoreSwapTheirButtons)
{
    CreateFrame(false);
    CControlUI* maxBtn = Find("maxbtn");
    CControlUI* restoreBtn = Find("restorebtn");
    ASSERT_TRUE(maxBtn && restoreBtn);
    maxBtn->UserClick();
    Pump(std::chrono::milliseconds(20));
    EXPECT_TRUE(m_frame->IsZoomed());
    EXPECT_FALSE(maxBtn->IsShown());
    EXPECT_TRUE(restoreBtn->IsShown());
    restoreBtn->UserClick();
    Pump(std::chrono::milliseconds(20));
    EXPECT_FALSE(m_frame->IsZoomed());
    EXPECT_TRUE(maxBtn->IsShown());
    EXPECT_FALSE(restoreBtn->IsShown());
    Find("minbtn")->UserClick();
    Pump(std::chrono::milliseconds(20));
    EXPECT_TRUE(maxBtn->IsShown());
    EXPECT_FALSE(restoreBtn->IsShown());
}

TEST_F(FrameTest, CloseCommandsEndTheRun)
{
    CreateFrame(false);
    m_frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    m_loop.DrainOnce();
    EXPECT_TRUE(m_loop.HasEnded());
}

TEST_F(FrameTest, WindowManagerCloseEndsTheRunAndKeepsTheFrame)
{
    CreateFrame(false);
    m_frame->SendMessage(WM_CLOSE, 0, 0);
    m_loop.DrainOnce();
    EXPECT_TRUE(m_loop.HasEnded());
    EXPECT_TRUE(m_frame->IsWindow());
}

TEST_F(FrameTest, HelpPaneShowsHelpFileOrTheShortText)
{
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(m_folder.Root());
    CreateFrame(false);
    const std::string fallback = GetLangText("InitValue", "Text", "\r\n");
    EXPECT_EQ(Find("HelpRichEdit")->GetText(), fallback.substr(0, 99));
    {
        std::ofstream(m_folder.Path("Help.txt")) << "How to use it";
    }
    m_frame->SendMessage(UM_SHOW_HELP);
    EXPECT_EQ(Find("HelpRichEdit")->GetText(), fallback.substr(0, 99) + "How to use it");
    {
        std::ofstream(m_folder.Path("Help.txt"), std::ios::binary) << std::string("Read\0me", 7);
    }
    m_frame->SendMessage(UM_SHOW_HELP);
    EXPECT_EQ(Find("HelpRichEdit")->GetText(), fallback.substr(0, 99) + "How to use itRead");
    std::filesystem::current_path(cwd);
}

TEST_F(FrameTest, LogPaneEmptiesWhenANewTextWouldNotFit)
{
    CreateFrame(false);
    auto* pane = dynamic_cast<CRichEditUI*>(Find("richedit"));
    pane->SetText(std::string(300000 - 10, 'x') + "\n");
    const std::string line = std::string(18, 'y') + "\r\n";
    m_frame->AppendLog(line);
    EXPECT_EQ(pane->GetText(), line);
    m_frame->AppendLog(std::string("ab\0cd", 5));
    EXPECT_EQ(pane->GetText(), line + "ab");

    // Posted texts from another thread arrive in order.
    std::thread poster([&] {
        m_frame->PostEcho("one ");
        m_frame->PostEcho("two");
    });
    poster.join();
    ASSERT_TRUE(PumpUntil([&] { return pane->GetText().size() >= line.size() + 9; }));
    EXPECT_EQ(pane->GetText(), line + "abone two");

    Click("Clear");
    EXPECT_EQ(pane->GetText(), "");
}

// The tool's own texts start on a line of their own; the device's bytes go on where they were.
TEST_F(FrameTest, OwnLogTextsNeverContinueADeviceLine)
{
    CreateFrame(false);
    m_frame->PostEcho("DIO2 high lev");
    ASSERT_TRUE(PumpUntil([&] { return !LogText().empty(); }));
    m_frame->AppendLog("Serial port closed.\r\n");
    m_frame->PostEcho("el information:\r\n");
    m_frame->PostLog("send:At+VER\r\n");
    m_frame->PostEcho("At+VER\r\nV2");
    m_frame->PostEcho(".0\r\n");
    ASSERT_TRUE(PumpUntil([&] { return LogText().find("V2.0") != std::string::npos; })) << LogText();
    EXPECT_EQ(LogText(),
              "DIO2 high lev\r\nSerial port closed.\r\nel information:\r\nsend:At+VER\r\nAt+VER\r\nV2.0\r\n");
}

// Posted texts wait for the pane's next update and come in one change, in order; a direct
// append is shown at once, before them.
TEST_F(FrameTest, LogPaneTakesPostedTextsTogetherOnItsTimer)
{
    CreateFrame(false);
    m_frame->SetLogPaceMs(60000);  // no update falls due by itself during the test
    auto* pane = dynamic_cast<CRichEditUI*>(Find("richedit"));
    pane->SetText("");
    m_frame->PostLog("first\r\n");
    ASSERT_TRUE(PumpUntil([&] { return LogText() == "first\r\n"; }));  // an idle pane shows it at once

    std::thread poster([&] {
        for (const char* text : {"a\r\n", "b\r\n", "c\r\n"}) m_frame->PostEcho(text);
    });
    poster.join();
    Pump(std::chrono::milliseconds(50));
    EXPECT_EQ(LogText(), "first\r\n");
    EXPECT_EQ(m_loop.PendingPostCount(), 0u);  // taken from the queue, waiting in the pane's backlog
    ASSERT_TRUE(m_loop.NextTimerDeadline().has_value());

    struct TextChanges : IControlObserver {
        int count = 0;
        void OnControlChanged(CControlUI*, ControlChange what) override { count += what == ControlChange::Text; }
        void OnControlDestroyed(CControlUI*) override {}
    } changes;
    m_frame->PaintManager().SetObserver(&changes);
    m_frame->SendMessage(WM_TIMER, TIMER_LOG);
    m_frame->PaintManager().SetObserver(nullptr);
    EXPECT_EQ(LogText(), "first\r\na\r\nb\r\nc\r\n");
    EXPECT_EQ(changes.count, 1);
    EXPECT_FALSE(m_loop.NextTimerDeadline().has_value());

    // A text of the main thread comes after those that wait: the log keeps the order of events.
    m_frame->PostEcho("d\r\n");
    Pump(std::chrono::milliseconds(50));
    EXPECT_EQ(LogText(), "first\r\na\r\nb\r\nc\r\n");
    m_frame->AppendLog("direct\r\n");
    EXPECT_EQ(LogText(), "first\r\na\r\nb\r\nc\r\nd\r\ndirect\r\n");
}

// The log panel's width comes from config.ini, within the panel's bounds, and a drag of its
// separator stores the new one.
TEST_F(FrameTest, LogPanelWidthIsRememberedInConfigIni)
{
    const struct {
        const char* stored;
        int width;
    } cases[] = {{"500", 500}, {"abc", 440}, {"99999", 540}, {"10", 390}, {"", 440}};
    for (const auto& c : cases) {
        m_folder.Write("config.ini", std::string("[Set]\nLogWidth=") + c.stored + "\n");
        CreateFrame(false);
        EXPECT_EQ(Find("LogPanel")->GetFixedWidth(), c.width) << c.stored;
        m_loop.PostQuit(0);
        m_loop.DrainOnce();
        m_frame.reset();
        m_loop.Reset();
    }
    CreateFrame(false);
    Find("LogPanel")->UserResize(480, false);
    EXPECT_EQ(ProfileReadString("Set", "LogWidth", "", 20, m_folder.Path("config.ini")), "");  // not while dragging
    Find("LogPanel")->UserResize(512, true);
    EXPECT_EQ(Find("LogPanel")->GetFixedWidth(), 512);
    EXPECT_EQ(ProfileReadString("Set", "LogWidth", "", 20, m_folder.Path("config.ini")), "512");
}

TEST_F(FrameTest, PostedLogTextEndsWhereTheTextEnds)
{
    CreateFrame(false);
    // A length beyond the text's own end reads nothing past it.
    const std::unique_ptr<char[]> text(new char[3]{'a', 'b', '\0'});
    m_frame->PostLog(text.get(), 64);
    ASSERT_TRUE(PumpUntil([&] { return LogText().size() >= 2; }));
    EXPECT_EQ(LogText().substr(LogText().size() - 2), "ab");
}

TEST_F(FrameTest, AFailingRunEndsInStartUpWithCodeZero)
{
    StartOptions options;
    bool shown = false;
    options.onShown = [&](CK7T40FrameWnd& frame) {
        shown = frame.IsWindow();
        throw std::runtime_error("front end broke");
    };
    EXPECT_EQ(WinMain(options), 0);
    EXPECT_TRUE(shown);
}

// A skin.xml that does not build leaves no blank window behind: a box says which file, line
// and column, and the window is not created, so the run ends.
TEST_F(FrameTest, BrokenSkinIsNamedInABoxAndNoWindowIsMade)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        std::string where;
    };
    const Case cases[] = {
        {"unclosed tag",
         [](const std::string& path) {
             std::ofstream(path) << "<Window>\n  <VerticalLayout>\n    <Button name=\"a\"\n</Window>\n";
         },
         "skin.xml:4:1: "},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "skin.xml: is a FIFO"},
        {"missing", [](const std::string&) {}, "skin.xml: no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder skin;
        ASSERT_TRUE(skin.ok());
        c.make(skin.Path("skin.xml"));
        CPaintManagerUI::SetResourcePath(skin.Folder());
        CK7T40FrameWnd frame;
        frame.SetMessageLoop(&m_loop);
        const std::size_t boxes = m_dialogs.GetBoxes().size();
        EXPECT_EQ(frame.Create(nullptr, "6350", 0x10CF0000, 0, 0, 0, 1400, 800), 0u);
        EXPECT_FALSE(frame.IsWindow());
        ASSERT_EQ(m_dialogs.GetBoxes().size(), boxes + 1);
        EXPECT_NE(m_dialogs.GetBoxes().back().text.find(skin.Path(c.where)), std::string::npos)
            << m_dialogs.GetBoxes().back().text;
    }
    m_folder.LoadSettingsFromHere();
}

TEST_F(FrameTest, LanguageSwitchStoresTheChoiceAndStartsAgain)
{
    CreateFrame(false);
    std::vector<std::string> launched;
    m_frame->SetRelauncher([&](const std::string& program) {
        launched.push_back(program);
        return true;
    });
    CComboUI* language = Combo("Language");
    ASSERT_NE(language, nullptr);
    language->SelectItem(0);  // already English
    Pump(std::chrono::milliseconds(20));
    EXPECT_TRUE(launched.empty());
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("config.ini")));

    language->SelectItem(1);
    m_loop.DrainOnce();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_FALSE(launched[0].empty());
    EXPECT_EQ(ProfileReadString("Set", "Language", "", 20, m_folder.Path("config.ini")), "1");
    EXPECT_FALSE(m_frame->IsWindowVisible());
    EXPECT_TRUE(m_loop.HasEnded());
}

TEST_F(FrameTest, LanguageSwitchThatCannotStartAgainKeepsThisRun)
{
    CreateFrame(false);
    m_frame->SetRelauncher([](const std::string&) { return false; });
    Combo("Language")->SelectItem(1);
    m_loop.DrainOnce();
    EXPECT_EQ(ProfileReadString("Set", "Language", "", 20, m_folder.Path("config.ini")), "1");
    EXPECT_TRUE(m_frame->IsWindowVisible());
    EXPECT_FALSE(m_loop.HasEnded());
}

TEST_F(FrameTest, WorkerRequestStillQueuedWhenTheFrameGoesReachesNothing)
{
    m_timeoutScale = 1;
    CreateFrame(true);
    m_frame->Jobs().PushJob({KIND_VERSION, "At+VER\r\n", "", ""});
    // Waits without running the loop.
    const auto waitFor = [](const std::function<bool()>& pred) {
        for (int i = 0; i < 5000 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return pred();
    };
    // The worker takes the job: its busy state is sent, then the timer stop is requested.
    ASSERT_TRUE(waitFor([&] { return m_loop.PendingSendCount() > 0; }));
    m_loop.DrainOnce();
    ASSERT_TRUE(waitFor([&] { return m_loop.PendingPostCount() > 0; }));
    m_frame.reset();
    m_loop.DrainOnce();
}

// A reader that cannot be started would leave a port that shows as open and never receives:
// the frame says so and closes it again, and sends no login key.
TEST_F(FrameTest, PortWhoseReaderCannotStartIsClosedAgain)
{
    SimOptions options;
    options.promptSeconds = 5;
    StartDevice(options);
    CreateFrame(false);
    m_frame->Port().SetThreadStarter([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    Click("Open");
    EXPECT_FALSE(m_frame->Port().IsOpen());
    EXPECT_NE(LogText().find(GetLangText("OnStartCom", "ReaderError", "\r\n")), std::string::npos) << LogText();
    EXPECT_EQ(Find("Open")->GetText(), GetLangText("OnStartCom", "Open"));
    Pump(std::chrono::milliseconds(300));
    EXPECT_EQ(m_device->BytesReceived(), 0u) << "the login key went out";
    EXPECT_FALSE(m_frame->IsLoggedIn());
}

// Another program holds the port without a lock, where the system can tell: refused, with the
// "in use" text.
TEST_F(FrameTest, PortHeldWithoutALockIsRefusedAsInUse)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    setenv("DTU_EXTRA_PORTS", pty.slavePath.c_str(), 1);
    CreateFrame(false);
    ASSERT_EQ(::ioctl(pty.slaveHeld, TIOCEXCL), 0);
    Click("Open");
    EXPECT_FALSE(m_frame->Port().IsOpen());
    EXPECT_NE(LogText().find(pty.slavePath + " is in use by"), std::string::npos) << LogText();

    // A UUCP lock file of a running program, where this user may write one.
    ASSERT_EQ(::ioctl(pty.slaveHeld, TIOCNXCL), 0);
    std::string name = pty.slavePath.substr(5);
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string lock = "/run/lock/LCK.." + name;
    if (std::ofstream file{lock}; file << ::getppid() << "\n") {
        file.close();
        Click("Open");
        ::unlink(lock.c_str());
        EXPECT_FALSE(m_frame->Port().IsOpen());
        EXPECT_NE(LogText().rfind(pty.slavePath + " is in use by"), LogText().find(pty.slavePath + " is in use by"))
            << LogText();
    }
    Click("Open");
    EXPECT_TRUE(m_frame->Port().IsOpen()) << LogText();
}

// The port list's own words in the window's language.
TEST_F(FrameTest, ThePortListSpeaksTheWindowsLanguage)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    setenv("DTU_EXTRA_PORTS", pty.slavePath.c_str(), 1);
    m_folder.Write("config.ini", "[Set]\nLanguage=1\n");
    m_folder.LoadSettingsFromHere();
    CreateFrame(false);
    ASSERT_GE(Combo("SerialPort")->GetCount(), 1);
    EXPECT_EQ(Combo("SerialPort")->GetItemAt(0)->GetText(), "COM1 " + pty.slavePath + " (伪终端)");
}

TEST_F(FrameTest, OpenFailsWithALogLineForAMissingDevice)
{
    setenv("DTU_EXTRA_PORTS", "/dev/does-not-exist-dtu", 1);
    CreateFrame(false);
    Combo("SerialPort")->SelectItem(0);
    ASSERT_EQ(Combo("SerialPort")->GetText().rfind("COM1 ", 0), 0u);
    Click("Open");
    EXPECT_FALSE(m_frame->Port().IsOpen());
    EXPECT_NE(LogText().find(GetLangText("OnStartCom", "OpenError", "\r\n")), std::string::npos);
    EXPECT_EQ(Find("Open")->GetText(), GetLangText("OnStartCom", "Open"));
}

}  // namespace
