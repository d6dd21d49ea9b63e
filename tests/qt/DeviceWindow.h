// The window driven as a user drives it, against the simulated device: the form's widgets
// clicked, typed into and chosen from with the mouse and the keyboard, Qt's event loop running
// ours as in the program. A parameterised test holds it beside its gtest base:
//
//   class MyTest : public ::testing::TestWithParam<Language>, protected DeviceWindow {
//       MyTest() : DeviceWindow("dtu-my") {}
//       void SetUp() override { OpenDevice(GetParam().value, {{"LORA ID", "4711"}}); }
//       void TearDown() override { CloseWindow(); }
//   };
#pragma once

#include "tests/qt/WindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

class DeviceWindow : protected QtWindowFixture {
protected:
    using Values = std::vector<std::pair<std::string, std::string>>;
    explicit DeviceWindow(const std::string& folderPrefix) : QtWindowFixture(folderPrefix) {}

    // The window in that language, a device with these values on its port, nothing opened yet.
    void OpenWindowWithDevice(int language, Values values)
    {
        OpenWindow({.language = language, .qtRunsLoop = true});
        if (::testing::Test::HasFatalFailure()) return;
        SimOptions options;
        options.promptSeconds = 0;
        options.initialValues = std::move(values);
        StartDevice(options);
        if (::testing::Test::HasFatalFailure()) return;
        CreateFrame({.shown = true, .logPaceMs = 0});
    }
    // The same, then "Open" (which logs in) and "Read", as a user starts.
    void OpenDevice(int language, Values values)
    {
        OpenWindowWithDevice(language, std::move(values));
        if (::testing::Test::HasFatalFailure()) return;
        Choose("SerialPort", 0);
        Click("Open");
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsLoggedIn() && Idle(); })) << LogText();
        Read();
    }
    // "Read", until the form shows the device's type.
    void Read()
    {
        const std::size_t before = m_device->Transcript().size();
        Click("Load");
        ASSERT_TRUE(PumpUntil([&] { return m_device->Transcript().size() > before && Idle(); })) << LogText();
        m_readEnd = m_device->Transcript().size();
    }

    bool Idle()
    {
        return m_frame->Jobs().size() == 0 && !m_frame->WriteRunActive() && !m_frame->LoadPending() &&
               m_loop.PendingPostCount() == 0 && (!m_frame->IsLoggedIn() || WidgetOf("Load")->isEnabled());
    }
    void Click(const std::string& name)
    {
        auto* button = As<QAbstractButton>(name);
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The page of that header option, by its header.
    void ShowPage(const char* option)
    {
        Click(option);
        ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    }
    // The item chosen with the keyboard.
    void Choose(const std::string& name, int target)
    {
        auto* combo = As<QComboBox>(name);
        ASSERT_NE(combo, nullptr) << name;
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < target; ++i) QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentIndex(), target) << name;
    }
    // The field's text replaced by typing.
    void Type(const std::string& name, const char* text)
    {
        auto* edit = As<QLineEdit>(name);
        ASSERT_TRUE(edit && edit->isVisible()) << name;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    int CurrentPage() { return dynamic_cast<CTabLayoutUI*>(Find("switch"))->GetCurSel(); }
    std::string LogText() { return Find("richedit")->GetText(); }
    // How often the log holds the text.
    std::size_t CountInLog(const std::string& text)
    {
        std::size_t n = 0;
        const std::string log = LogText();
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    // The command lines the device received since the last read.
    std::vector<std::string> SentSinceRead()
    {
        const std::vector<std::string> transcript = m_device->Transcript();
        return {transcript.begin() + static_cast<long>(m_readEnd), transcript.end()};
    }

    std::size_t m_readEnd = 0;
};
