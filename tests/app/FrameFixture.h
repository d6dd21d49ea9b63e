// A headless main frame on its own message loop, built from the real English skin, with a
// simulated device on a pseudo-terminal when a test asks for one.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/Frame.h"
#include "app/settings/Settings.h"
#include "params/Backups.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestDataHome.h"
#include "tools/sim/SimDevice.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/MessageLoop.h"
#include "ui/WindowHost.h"

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.ok());
        m_folder.LoadSettingsFromHere();
        // Backups go to a folder of this test's own.
        const char* data = std::getenv("XDG_DATA_HOME");
        m_dataHome = data ? data : "";
        setenv("XDG_DATA_HOME", m_folder.Path("data").c_str(), 1);
        SetDialogs(&m_dialogs);
        SetWindowHost(&m_host);
    }

    void TearDown() override
    {
        if (m_frame) {
            m_loop.PostQuit(0);
            m_loop.DrainOnce();
            m_frame->StopWorker();
            m_frame.reset();
        }
        m_device.reset();
        SetDialogs(nullptr);
        SetWindowHost(nullptr);
        unsetenv("DTU_EXTRA_PORTS");
        if (m_dataHome.empty()) unsetenv("XDG_DATA_HOME");
        else setenv("XDG_DATA_HOME", m_dataHome.c_str(), 1);
    }

    // Starts a simulated device whose port is listed first.
    void StartDevice(SimOptions options = {})
    {
        m_device = std::make_unique<CSimDevice>(std::move(options));
        std::string error;
        ASSERT_TRUE(m_device->Start(&error)) << error;
        setenv("DTU_EXTRA_PORTS", m_device->SlavePath().c_str(), 1);
    }

    // Creates the window (which builds the form) and, optionally, the worker.
    void CreateFrame(bool withWorker = true)
    {
        m_frame = std::make_unique<CK7T40FrameWnd>();
        m_frame->SetMessageLoop(&m_loop);
        m_frame->SetLanguageValue(GetLanguageValue());
        m_frame->SetLogPaceMs(0);
        m_frame->SetTimeoutScalePercent(m_timeoutScale);
        m_frame->SetRemembersChoices(m_remembersChoices);
        ASSERT_NE(m_frame->Create(nullptr, "6350", 0x10CF0000, 0, 0, 0, 1400, 800), 0u);
        if (withWorker) {
            ASSERT_TRUE(m_frame->StartWorker());
        }
        Pump(std::chrono::milliseconds(150));  // the help timer
    }

    // Runs the loop until pred holds or the time is up; the result of pred.
    bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            m_loop.DrainOnce();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void Pump(std::chrono::milliseconds time)
    {
        PumpUntil([] { return false; }, time);
    }

    // The backups the frame has made, newest first.
    std::vector<BackupEntry> Backups() { return ListBackups(m_folder.Path("data/dtu-config/backups")); }

    CControlUI* Find(const std::string& name) { return m_frame->PaintManager().FindControl(name); }
    CComboUI* Combo(const std::string& name) { return dynamic_cast<CComboUI*>(Find(name)); }
    std::string LogText() { return Find("richedit") ? Find("richedit")->GetText() : std::string(); }
    void Click(const std::string& name)
    {
        CControlUI* c = Find(name);
        ASSERT_NE(c, nullptr) << name;
        c->UserClick();
    }

    // Opens the first listed port (the device) and waits for the login.
    void OpenAndLogIn()
    {
        ASSERT_NE(Combo("SerialPort"), nullptr);
        Combo("SerialPort")->SelectItem(0);
        Click("Open");
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsLoggedIn(); })) << LogText();
    }

    ProgramFolder m_folder{"dtu-frame"};
    CMessageLoop m_loop;
    CHeadlessDialogs m_dialogs;
    CHeadlessWindowHost m_host;
    std::unique_ptr<CSimDevice> m_device;
    std::unique_ptr<CK7T40FrameWnd> m_frame;
    int m_timeoutScale = 100;
    bool m_remembersChoices = false;  // as the window program: place and connection kept in config.ini
    std::string m_dataHome;           // XDG_DATA_HOME before the test
};
