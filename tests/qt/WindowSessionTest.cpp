// The main frame in the Qt window against the simulated device, driven through its widgets as a
// user would: choose the port, open, log in, load, look at the pages, close; and ending the run.
#include "app/Frame.h"
#include "app/settings/Settings.h"
#include "qt/Mnemonic.h"
#include "qt/QtApplication.h"
#include "qt/QtLoop.h"
#include "qt/QtRenderer.h"
#include "qt/QtWindowHost.h"
#include "qt/SplitHandle.h"
#include "app/settings/Profile.h"
#include "tests/qt/QtTestEnvironment.h"
#include "tests/qt/WindowFixture.h"
#include "tests/support/ProgramFolder.h"
#include "tools/sim/SimDevice.h"
#include "ui/Dialogs.h"
#include "ui/MessageLoop.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

const char* const kCommandControls[] = {"Save",    "Load",   "RestoreFactory", "LoadFromFile", "SaveToFile",
                                        "SetTime", "GetVer", "READFILELOG",    "CPIN",         "CSQ",
                                        "quit"};
const char* const kPortSettings[] = {"SerialPort", "BaudRate1", "Checkcode"};
// The commands that need a device: with the port closed, the file buttons work on files alone.
const char* const kDeviceCommands[] = {"Save", "Load", "RestoreFactory", "SetTime", "GetVer", "READFILELOG", "CPIN",
                                       "CSQ",  "quit"};
const char* const kFileButtons[] = {"LoadFromFile", "SaveToFile"};

// Every enable change a widget goes through, as it happens (a busy spell may be too short to be
// seen between two looks).
class EnableRecorder : public QObject {
public:
    void Watch(QWidget* widget, const std::string& name)
    {
        m_names[widget] = name;
        widget->installEventFilter(this);
    }
    bool WentOff(const std::string& name) const
    {
        for (const auto& [who, enabled] : m_changes)
            if (who == name && !enabled) return true;
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            auto it = m_names.find(watched);
            if (it != m_names.end()) m_changes.emplace_back(it->second, static_cast<QWidget*>(watched)->isEnabled());
        }
        return false;
    }

private:
    std::map<const QObject*, std::string> m_names;
    std::vector<std::pair<std::string, bool>> m_changes;
};

class WindowSessionTest : public ::testing::Test, protected QtWindowFixture {
protected:
    WindowSessionTest() : QtWindowFixture("dtu-window") {}

    // Qt's event loop drives ours, as in the program.
    void SetUp() override { OpenWindow({.qtRunsLoop = true}); }
    void TearDown() override { CloseWindow(); }

    void StartDevice(SimOptions options, bool longPrompt = true)
    {
        // Switched on just before the window opens: its start-up prompt lasts however slowly a
        // loaded machine builds the form, so "Open" always finds it and logs in with its key.
        if (longPrompt) options.promptSeconds = std::max(options.promptSeconds, 120.0);
        QtWindowFixture::StartDevice(std::move(options));
    }

    // The window as start-up makes it: created, worker started, centred and shown.
    void CreateFrame()
    {
        QtWindowFixture::CreateFrame({.shown = true});
        Pump(150ms);  // the help timer
    }

    // Opens the device's port in the form and waits until the commands can be used.
    void LogIn()
    {
        Choose("SerialPort", DeviceItem());
        ClickWidget("Open");
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsLoggedIn() && CommandsEnabled(true); })) << LogText();
    }
    // The simulated device's item of the port list, in the window's words.
    QString DeviceItem()
    {
        return QString::fromStdString("COM1 " + m_device->SlavePath() + " (" +
                                      GetLangText("OnStartCom", "PseudoTerminal") + ")");
    }
    std::string LogText() { return Find("richedit") ? Find("richedit")->GetText() : std::string(); }
    QString Lang(const char* section, const char* key) { return QString::fromStdString(GetLangText(section, key)); }

    void ClickWidget(const std::string& name)
    {
        auto* button = As<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Picks an item with the keyboard, as a user would: each step is an activation.
    void Choose(const std::string& name, const QString& text)
    {
        auto* combo = As<QComboBox>(name);
        ASSERT_NE(combo, nullptr) << name;
        const int target = combo->findText(text);
        ASSERT_GE(target, 0) << name << ": " << text.toStdString();
        if (combo->currentIndex() == target && combo->count() > 1)
            QTest::keyClick(combo, target == 0 ? Qt::Key_End : Qt::Key_Home);
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < target; ++i) QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentIndex(), target) << name;
        EXPECT_EQ(dynamic_cast<CComboUI*>(Find(name))->GetCurSel(), target) << name;
    }

    bool WidgetsEnabled(const char* const* first, const char* const* last, bool enabled)
    {
        for (const char* const* n = first; n != last; ++n) {
            QWidget* w = WidgetOf(*n);
            if (!w || w->isEnabled() != enabled) return false;
        }
        return true;
    }
    bool ClosedPortState()
    {
        return WidgetsEnabled(std::begin(kDeviceCommands), std::end(kDeviceCommands), false) &&
               WidgetsEnabled(std::begin(kFileButtons), std::end(kFileButtons), true);
    }
    bool CommandsEnabled(bool enabled)
    {
        return WidgetsEnabled(std::begin(kCommandControls), std::end(kCommandControls), enabled);
    }

    // Runs the Qt event loop as the program does until the run ends; action starts once it runs.
    // False when the run did not end within a generous wait.
    bool RunUntilEnded(const std::function<void()>& action)
    {
        bool stuck = false;
        QTimer::singleShot(0, m_driver.get(), action);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            stuck = true;
            m_loop.PostQuit(-1);
        });
        guard.start(20000);
        const int code = m_driver->Exec();
        EXPECT_EQ(code, 0);
        return !stuck && m_loop.HasEnded();
    }
};

TEST_F(WindowSessionTest, OpenLoadShowsTheDeviceValuesOnThePagesAndCloseResets)
{
    SimOptions options;
    options.deviceType = "6350-L";
    options.initialValues = {{"LORA ID", "4711"},
                             {"Access Point Name", "internet.example"},
                             {"Server's Ip", "10.20.30.40"},
                             {"Serial Baudrate", "57600"},
                             {"DIO1 workmode", "2"}};
    options.baud = 115200;  // the reply in blocks, as from a line
    StartDevice(options);
    CreateFrame();
    EXPECT_TRUE(m_top->isVisible());
    EXPECT_TRUE(ClosedPortState());

    Choose("SerialPort", DeviceItem());
    ClickWidget("Open");
    EXPECT_EQ(WithoutMnemonic(As<QAbstractButton>("Open")->text()), Lang("OnStartCom", "Close"));
    auto* state = As<QLabel>("DeviceState");
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return state->text() == Lang("SetDeviceState", "szLoginOn"); })) << LogText();
    EXPECT_TRUE(WidgetsEnabled(std::begin(kPortSettings), std::end(kPortSettings), false));
    ASSERT_TRUE(PumpUntil([&] { return CommandsEnabled(true); }));

    EnableRecorder recorder;
    for (const char* name : kCommandControls) recorder.Watch(WidgetOf(name), name);
    auto* loraId = As<QLineEdit>("LORA ID");
    ASSERT_NE(loraId, nullptr);
    // The progress bar moves during the read, and the form shows the busy cursor meanwhile,
    // also over its fields.
    auto* bar = As<QProgressBar>("Progress");
    ASSERT_NE(bar, nullptr);
    bool between = false;
    bool busyForm = false;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        between = between || (value > 0 && value < bar->maximum());
        busyForm = busyForm || loraId->cursor().shape() == Qt::BusyCursor;
    });
    ClickWidget("Load");
    ASSERT_TRUE(PumpUntil([&] { return loraId->text() == "4711"; }, 30s)) << LogText();
    ASSERT_TRUE(PumpUntil([&] { return CommandsEnabled(true) && m_frame->Jobs().size() == 0; }));
    for (const char* name : kCommandControls)
        EXPECT_TRUE(recorder.WentOff(name)) << name << " stayed on during the read";
    EXPECT_TRUE(between) << "the bar never showed the read between its ends";
    EXPECT_TRUE(busyForm);
    // Idle again once the worker says so, which comes after the read's own end.
    EXPECT_TRUE(PumpUntil([&] { return bar->value() == 0; })) << bar->value();
    EXPECT_EQ(loraId->cursor().shape(), Qt::IBeamCursor);

    // The values on their pages, each page opened by its header.
    struct Shown {
        const char* page;
        const char* control;
        const char* text;
    } const shown[] = {
        {"Server", "Server's Ip", "10.20.30.40"},
        {"Serial", "Serial Baudrate", "57600"},
        {"Wireless", "Access Point Name", "internet.example"},
        {"Lora", "LORA ID", "4711"},
        {"IO", "DIO1 workmode", "Digital output"},
    };
    for (const Shown& s : shown) {
        // The I/O header comes once the device's model is known (a posted rule).
        ASSERT_TRUE(PumpUntil([&] { return WidgetOf(s.page) && WidgetOf(s.page)->isVisible(); })) << s.page;
        ClickWidget(s.page);
        QWidget* w = WidgetOf(s.control);
        ASSERT_NE(w, nullptr) << s.control;
        EXPECT_TRUE(PumpUntil([&] { return w->isVisible(); })) << s.control << " not shown on " << s.page;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) EXPECT_EQ(edit->text().toStdString(), s.text) << s.control;
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            EXPECT_EQ(combo->currentText().toStdString(), s.text) << s.control;
        else ADD_FAILURE() << s.control << " is neither an edit nor a combo box";
    }

    ClickWidget("Server");  // the page with the device's own server address
    Pump(100ms);
    const std::string dir = std::string(DTU_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(dir);
    const std::string shot = dir + "/filled-form.png";
    std::filesystem::remove(shot);
    ASSERT_TRUE(SaveScreenshot(shot));
    const QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), m_top->width());
    EXPECT_GT(QFileInfo(QString::fromStdString(shot)).size(), 0);

    ClickWidget("Open");  // now "Close"
    EXPECT_FALSE(m_frame->Port().IsOpen());
    EXPECT_TRUE(PumpUntil([&] { return state->text() == Lang("SetDeviceState", "szLoginOff"); }));
    EXPECT_EQ(WithoutMnemonic(As<QAbstractButton>("Open")->text()), Lang("OnStartCom", "Open"));
    EXPECT_TRUE(ClosedPortState());
    EXPECT_FALSE(WidgetOf("Login")->isEnabled());
    EXPECT_TRUE(WidgetsEnabled(std::begin(kPortSettings), std::end(kPortSettings), true));
    EXPECT_TRUE(m_dialogs.GetBoxes().empty());
}

// One click on "Open" gets in whatever the device is doing, and nothing else goes out: the
// escape for a running device, "s" at the prompt of one starting up, the query for one left in
// its setting mode that ignores the escape. The log says which way.
TEST_F(WindowSessionTest, OpenLogsInInEveryDeviceState)
{
    const struct {
        const char* state;
        double promptSeconds;
        bool inSetting;
        const char* sent;
        const char* way;
    } cases[] = {
        {"running", 0, false, "+++", "ByEscape"},
        {"start-up window", 120, false, "s", "ByPrompt"},
        {"left in setting mode", 0, true, "At+VER", "AlreadyIn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        SimOptions options;
        options.promptSeconds = c.promptSeconds;
        options.inSetting = c.inSetting;
        options.escapeInSetting = false;
        StartDevice(options, false);
        CreateFrame();
        LogIn();
        EXPECT_EQ(m_device->Transcript(), std::vector<std::string>{c.sent});
        EXPECT_TRUE(PumpUntil([&] { return LogText().find(GetLangText("OnLogin", c.way)) != std::string::npos; }))
            << LogText();
        EndRun();
        m_loop.Reset();
    }
}

// A query button sends its command and nothing else: the busy state that takes the focus away
// from the pressed button is no focus change of the user's.
TEST_F(WindowSessionTest, EachQueryButtonSendsExactlyItsCommand)
{
    StartDevice(SimOptions{});
    CreateFrame();
    LogIn();
    ClickWidget("Operation");
    struct Query {
        const char* button;
        const char* command;
    } const queries[] = {
        {"GetVer", "At+VER"},
        {"CPIN", "At+CIMI"},
        {"CSQ", "At+CSQ"},
        {"READFILELOG", "at+READFILELOG"},
    };
    for (const Query& q : queries) {
        const std::size_t before = m_device->Transcript().size();
        ClickWidget(q.button);
        ASSERT_TRUE(PumpUntil([&] { return m_device->Transcript().size() > before; }, 5s)) << q.button;
        ASSERT_TRUE(PumpUntil([&] { return CommandsEnabled(true) && m_frame->Jobs().size() == 0; })) << q.button;
        Pump(400ms);  // room for a stray command to arrive
        const std::vector<std::string> transcript = m_device->Transcript();
        const std::vector<std::string> sent(transcript.begin() + static_cast<long>(before), transcript.end());
        EXPECT_EQ(sent, std::vector<std::string>{q.command}) << q.button;
    }

    // The user's own click into the network-mode field still asks the device.
    const std::size_t before = m_device->Transcript().size();
    auto* netMode = As<QLineEdit>("FINDNETMODE");
    ASSERT_NE(netMode, nullptr);
    QTest::mouseClick(netMode, Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return m_device->Transcript().size() > before; }, 5s));
    EXPECT_EQ(m_device->Transcript().back(), "AT+FINDNETMODE");
    EXPECT_TRUE(PumpUntil([&] { return netMode->text().trimmed() == "2"; }, 5s)) << netMode->text().toStdString();
}

// A device with these values read into the window in that language; what it was sent after.
class WindowReadWriteTest : public WindowSessionTest {
protected:
    void ReadDevice(int language, std::vector<std::pair<std::string, std::string>> values,
                    const std::function<bool()>& filled)
    {
        if (language != 0) {
            UseLanguageValue(language);
            CPaintManagerUI::SetResourcePath(GetResourceFolder() + "/");
        }
        SimOptions options;
        options.initialValues = std::move(values);
        StartDevice(options);
        CreateFrame();
        LogIn();
        if (HasFatalFailure()) return;
        ClickWidget("Load");
        ASSERT_TRUE(PumpUntil(filled, 30s)) << LogText();
        ASSERT_TRUE(PumpUntil([&] { return CommandsEnabled(true) && m_frame->Jobs().size() == 0; }));
        m_readEnd = m_device->Transcript().size();
    }
    std::vector<std::string> SentSinceRead()
    {
        const std::vector<std::string> transcript = m_device->Transcript();
        return {transcript.begin() + static_cast<long>(m_readEnd), transcript.end()};
    }
    std::size_t m_readEnd = 0;
};

// What the user types and chooses is written, and only that, in both languages (the work-mode
// list shows the language's texts, the device wants their number).
class WindowWriteTest : public WindowReadWriteTest {
public:
    void Run(int language)
    {
        ReadDevice(language, {{"LORA ID", "4711"}}, [&] { return As<QLineEdit>("LORA ID")->text() == "4711"; });
        if (HasFatalFailure()) return;
        auto* loraId = As<QLineEdit>("LORA ID");

        ASSERT_TRUE(PumpUntil([&] { return WidgetOf("Lora") && WidgetOf("Lora")->isVisible(); }));
        ClickWidget("Lora");
        ASSERT_TRUE(PumpUntil([&] { return loraId->isVisible(); }));
        loraId->selectAll();
        QTest::keyClicks(loraId, "1024");
        ASSERT_TRUE(PumpUntil([&] { return WidgetOf("IO") && WidgetOf("IO")->isVisible(); }));
        ClickWidget("IO");
        ASSERT_TRUE(PumpUntil([&] { return WidgetOf("DIO2 workmode")->isVisible(); }));
        Choose("DIO2 workmode", Lang("DIO workmode", "Text6"));  // online control
        ClickWidget("Save");
        const std::string accepted = GetLangText("WorkerJobThreadProc", "SaveSuccess", "\r\n");
        ASSERT_TRUE(PumpUntil([&] {
            return m_device->Value("LORA ID") == "1024" && CommandsEnabled(true) && m_frame->Jobs().size() == 0 &&
                   !m_frame->WriteRunActive();
        })) << LogText();
        Pump(300ms);
        // The writes, then the read that checks them.
        EXPECT_EQ(SentSinceRead(), (std::vector<std::string>{"AT+DIOWORKMODE2=5", "AT+LID=1024", "AT+SHOW"}));
        EXPECT_NE(LogText().find(accepted), std::string::npos);

        const std::string dir = std::string(DTU_BUILD_DIR) + "/screenshots";
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(SaveScreenshot(dir + "/after-write-" + std::to_string(language) + ".png"));
        EXPECT_TRUE(m_dialogs.GetBoxes().empty());
    }
};

TEST_F(WindowWriteTest, TypedAndChosenValuesAreWrittenInEnglish)
{
    Run(0);
}
TEST_F(WindowWriteTest, TypedAndChosenValuesAreWrittenInChinese)
{
    Run(1);
}

// The trigger channel switched to another mode on the I/O page is written once; the trigger
// choice on the work-mode page then names no channel, and the Saves after it send nothing.
class WindowTriggerChannelTest : public WindowReadWriteTest {
public:
    void Run(int language)
    {
        ReadDevice(language, {{"ActivateMethod", "DIO"}, {"IO activation methods", "0"}, {"DIO3 workmode", "4"}},
                   [&] { return As<QComboBox>("I/O selection")->currentText() == "DIO3"; });
        if (HasFatalFailure()) return;
        auto* trigger = As<QComboBox>("I/O selection");

        ASSERT_TRUE(PumpUntil([&] { return WidgetOf("IO") && WidgetOf("IO")->isVisible(); }));
        ClickWidget("IO");
        ASSERT_TRUE(PumpUntil([&] { return WidgetOf("DIO3 workmode")->isVisible(); }));
        Choose("DIO3 workmode", Lang("DIO workmode", "Text3"));  // digital output
        for (int save = 0; save < 3; ++save) {
            ClickWidget("Save");
            Pump(300ms);
            ASSERT_TRUE(PumpUntil([&] {
                return CommandsEnabled(true) && m_frame->Jobs().size() == 0 && !m_frame->WriteRunActive();
            })) << LogText();
        }
        EXPECT_EQ(SentSinceRead(), (std::vector<std::string>{"AT+DIOWORKMODE3=2", "AT+SHOW"}));
        EXPECT_EQ(m_device->Value("DIO3 workmode"), "2");
        EXPECT_EQ(trigger->currentIndex(), -1);

        const std::string dir = std::string(DTU_BUILD_DIR) + "/screenshots";
        std::filesystem::create_directories(dir);
        const std::string lang = std::to_string(language);
        Pump(100ms);
        ASSERT_TRUE(SaveScreenshot(dir + "/trigger-written-io-" + lang + ".png"));
        ClickWidget("WorkMode");
        Pump(100ms);
        ASSERT_TRUE(SaveScreenshot(dir + "/trigger-written-workmode-" + lang + ".png"));
        EXPECT_TRUE(m_dialogs.GetBoxes().empty());
    }
};

TEST_F(WindowTriggerChannelTest, WrittenOnceInEnglish)
{
    Run(0);
}
TEST_F(WindowTriggerChannelTest, WrittenOnceInChinese)
{
    Run(1);
}

// The separator left of the log: dragged to the left, the log widens, and the width is kept.
TEST_F(WindowSessionTest, DraggingTheSeparatorWidensTheLogAndRemembersIt)
{
    CreateFrame();
    const QList<SplitHandle*> handles = m_top->findChildren<SplitHandle*>();
    ASSERT_EQ(handles.size(), 1);
    SplitHandle* handle = handles.front();
    QWidget* panel = WidgetOf("LogPanel");
    ASSERT_NE(panel, nullptr);
    const int before = panel->width();
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip - QPoint(80, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(80, 0));
    ASSERT_TRUE(PumpUntil([&] { return panel->width() == before + 80; })) << panel->width();
    EXPECT_EQ(Find("LogPanel")->GetFixedWidth(), before + 80);
    EXPECT_EQ(ProfileReadString("Set", "LogWidth", "", 20, m_folder.Path("config.ini")), std::to_string(before + 80));
    // Never wider than the form beside it leaves room for.
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip - QPoint(2000, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(2000, 0));
    Pump(50ms);
    EXPECT_LE(m_top->width(), 1400);
}

// Both ways out end the run and leave the frame to start-up; a close request that arrives
// after the frame is gone reaches nothing.
TEST_F(WindowSessionTest, CloseButtonEndsTheRun)
{
    CreateFrame();
    ASSERT_TRUE(RunUntilEnded([&] { ClickWidget("closebtn"); }));
    EXPECT_TRUE(m_frame->IsWindow());
    EndRun();
    if (m_top) m_top->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_top.isNull());
}

TEST_F(WindowSessionTest, WindowManagerCloseEndsTheRunTheSameWay)
{
    CreateFrame();
    ASSERT_TRUE(RunUntilEnded([&] { EXPECT_FALSE(m_top->close()); }));
    EXPECT_TRUE(m_frame->IsWindow());
    EXPECT_TRUE(m_top->isVisible());  // left for start-up to take down
    EndRun();
    if (m_top) m_top->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_top.isNull());
}

}  // namespace
