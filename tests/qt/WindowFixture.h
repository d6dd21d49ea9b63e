// The real frame on the Qt renderer, as start-up makes it, for tests that drive the window as a
// user would: a program folder of its own whose skin is the build's, the Qt window host, message
// boxes recorded instead of shown (a modal box would stall the test), our message loop, and the
// simulated device as the first port. A fixture holds it beside its gtest base:
//
//   class MyTest : public ::testing::Test, protected QtWindowFixture {
//       MyTest() : QtWindowFixture("dtu-my") {}
//       void SetUp() override { OpenWindow({.language = 0}); CreateFrame({}); }
//       void TearDown() override { CloseWindow(); }
//   };
#pragma once

#include "app/Frame.h"
#include "app/settings/Settings.h"
#include "qt/QtLoop.h"
#include "qt/QtRenderer.h"
#include "qt/QtWindowHost.h"
#include "tests/qt/QtTestEnvironment.h"
#include "tests/support/ProgramFolder.h"
#include "tools/sim/SimDevice.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/MessageLoop.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

// The language of a parameterised window test: its tag names the test and its screenshots.
struct Language {
    const char* tag;
    int value;
};
// Test names show the tag, not the object's bytes (which change from build to build).
inline void PrintTo(const Language& language, std::ostream* out)
{
    *out << language.tag;
}
inline const Language kEnglish{"en", 0};
inline const Language kChinese{"zh", 1};
inline std::string LanguageTag(const ::testing::TestParamInfo<Language>& info)
{
    return info.param.tag;
}

class QtWindowFixture {
protected:
    struct Folder {
        int language = -1;        // written to config.ini; -1: no config.ini of the test's own
        bool helpFile = false;    // Help.txt beside it, which the help pane reads from the working folder
        bool qtRunsLoop = false;  // Qt's event loop drains ours, as in the program; else the test drains it
    };
    struct Frame {
        bool worker = true;  // the worker thread, as start-up starts it
        bool shown = false;  // centred and shown, as start-up shows it
        int logPaceMs = -1;  // the log pane's pacing; -1: the program's own
    };

    explicit QtWindowFixture(const std::string& folderPrefix) : m_folder(folderPrefix) {}

    // The folder, the settings, the dialogs, the window host and the loop.
    void OpenWindow(const Folder& folder)
    {
        ASSERT_TRUE(m_folder.ok());
        if (folder.language >= 0)
            m_folder.Write("config.ini", "[Set]\nLanguage=" + std::to_string(folder.language) + "\n");
        if (folder.helpFile) {
            std::filesystem::create_symlink(std::string(DTU_BUILD_DIR) + "/Help.txt", m_folder.Path("Help.txt"));
            m_oldCwd = std::filesystem::current_path();
            std::filesystem::current_path(m_folder.Root());
        }
        m_folder.LoadSettingsFromHere();
        SetDialogs(&m_dialogs);
        SetWindowHost(&m_host);
        if (folder.qtRunsLoop) m_driver = std::make_unique<QtLoopDriver>(m_loop);
        else m_loop.BindToCurrentThread();
    }

    // The window as start-up creates it.
    void CreateFrame(const Frame& how)
    {
        m_frame = std::make_unique<CK7T40FrameWnd>();
        m_frame->SetMessageLoop(&m_loop);
        m_frame->SetLanguageValue(GetLanguageValue());
        if (how.logPaceMs >= 0) m_frame->SetLogPaceMs(how.logPaceMs);
        ASSERT_NE(m_frame->Create(nullptr, "6350", 0x10CF0000, 0, 0, 0, 1400, 800), 0u);
        if (how.worker) {
            ASSERT_TRUE(m_frame->StartWorker());
        }
        if (how.shown) {
            m_frame->CenterWindow();
            m_frame->ShowWindow(true);
        }
        m_top = m_host.WidgetFor(m_frame.get());
        ASSERT_NE(m_top, nullptr);
        ASSERT_NE(m_host.RendererFor(m_frame.get()), nullptr);
    }

    // The simulated device, listed as the first port.
    void StartDevice(SimOptions options)
    {
        m_device = std::make_unique<CSimDevice>(std::move(options));
        std::string error;
        ASSERT_TRUE(m_device->Start(&error)) << error;
        setenv("DTU_EXTRA_PORTS", m_device->SlavePath().c_str(), 1);
    }

    // A running 6350-L device opened, logged into and read through the window's own buttons,
    // the form filled and laid out.
    void ReadSimulatedDevice()
    {
        SimOptions options;
        options.promptSeconds = 0;
        options.deviceType = "6350-L";
        StartDevice(options);
        if (::testing::Test::HasFatalFailure()) return;
        m_frame->EnumSerialPorts();
        dynamic_cast<CComboUI*>(Find("SerialPort"))->SelectItem(0);
        Find("Open")->UserClick();
        ASSERT_TRUE(PumpUntil([&] {
            if (!m_frame->IsLoggedIn() && Find("Login")->IsEnabled()) Find("Login")->UserClick();
            return m_frame->IsLoggedIn() && WidgetOf("Load")->isEnabled();
        }));
        Find("Load")->UserClick();
        ASSERT_TRUE(PumpUntil(
            [&] {
                return !m_frame->Parameters().ParameterAt("Device Type").value.empty() &&
                       WidgetOf("Load")->isEnabled() && m_frame->Jobs().size() == 0 && m_loop.PendingPostCount() == 0;
            },
            std::chrono::seconds(30)));
        Settle();
    }

    // The loop has ended: the worker and the frame go, as at the end of start-up.
    void EndRun()
    {
        if (!m_frame) return;
        m_loop.PostQuit(0);
        m_loop.DrainOnce();
        m_frame->StopWorker();
        m_frame.reset();
    }

    void CloseWindow()
    {
        EndRun();
        m_driver.reset();
        m_device.reset();
        unsetenv("DTU_EXTRA_PORTS");
        SetDialogs(nullptr);
        SetWindowHost(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::error_code ec;
        if (!m_oldCwd.empty()) std::filesystem::current_path(m_oldCwd, ec);
    }

    // Lets the posted messages (layout rules) run and Qt lay the window out.
    void Settle()
    {
        for (int i = 0; i < 50 && m_loop.PendingPostCount() > 0; ++i) m_loop.DrainOnce();
        for (int i = 0; i < 5; ++i) {
            m_loop.DrainOnce();
            QApplication::processEvents();
        }
    }

    // Runs the loops until pred holds or the time is up.
    bool PumpUntil(const std::function<bool()>& pred,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(10000))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (!m_driver) m_loop.DrainOnce();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void Pump(std::chrono::milliseconds time)
    {
        PumpUntil([] { return false; }, time);
    }

    CControlUI* Find(const std::string& name) { return m_frame->PaintManager().FindControl(name); }
    QWidget* WidgetOf(const CControlUI* control)
    {
        QtRenderer* renderer = m_host.RendererFor(m_frame.get());
        return renderer && control ? renderer->WidgetFor(control) : nullptr;
    }
    QWidget* WidgetOf(const std::string& name) { return WidgetOf(Find(name)); }
    template <typename W>
    W* As(const std::string& name)
    {
        return qobject_cast<W*>(WidgetOf(name));
    }

    ProgramFolder m_folder;
    CHeadlessDialogs m_dialogs;
    QtWindowHost m_host;
    CMessageLoop m_loop;
    std::unique_ptr<QtLoopDriver> m_driver;
    std::unique_ptr<CSimDevice> m_device;
    std::unique_ptr<CK7T40FrameWnd> m_frame;
    QPointer<QWidget> m_top;

private:
    std::filesystem::path m_oldCwd;
};
