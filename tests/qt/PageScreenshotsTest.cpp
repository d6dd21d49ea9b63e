// The real frame on the Qt renderer, in both languages: every tab page is made current as a user
// would (its header option, scrolling the strip when the header is off to the side) and written
// to DTU_BUILD_DIR/screenshots/<lang>-<page>.png for a look by eye.
#include "app/Frame.h"
#include "app/settings/Settings.h"
#include "form/TabStrip.h"
#include "qt/QtRenderer.h"
#include "qt/QtWindowHost.h"
#include "tests/qt/QtTestEnvironment.h"
#include "tests/support/ProgramFolder.h"
#include "ui/Dialogs.h"
#include "ui/MessageLoop.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QImage>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct Language {
    const char* tag;
    int value;
};

class PageScreenshotsTest : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.ok());
        fs::create_symlink(std::string(DTU_BUILD_DIR) + "/Help.txt", m_folder.Path("Help.txt"));
        m_folder.Write("config.ini", "[Set]\nLanguage=" + std::to_string(GetParam().value) + "\n");
        m_folder.LoadSettingsFromHere();
        // The help pane reads Help.txt from the working folder.
        m_oldCwd = fs::current_path();
        fs::current_path(m_folder.Root());
        SetDialogs(&m_dialogs);
        SetWindowHost(&m_host);
        m_loop.BindToCurrentThread();

        m_frame = std::make_unique<CK7T40FrameWnd>();
        m_frame->SetMessageLoop(&m_loop);
        m_frame->SetLanguageValue(GetLanguageValue());
        m_frame->SetLogPaceMs(0);
        ASSERT_NE(m_frame->Create(nullptr, "6350", 0x10CF0000, 0, 0, 0, 1400, 800), 0u);
        // The help pane and version texts are filled on a timer soon after the window opens.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < end) {
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void TearDown() override {
        if (m_frame) {
            m_loop.PostQuit(0);
            m_loop.DrainOnce();
            m_frame.reset();
        }
        SetDialogs(nullptr);
        SetWindowHost(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::error_code ec;
        if (!m_oldCwd.empty()) fs::current_path(m_oldCwd, ec);
    }

    // Lets posted layout rules run and Qt lay the window out.
    void Settle() {
        for (int i = 0; i < 5; ++i) {
            m_loop.DrainOnce();
            QApplication::processEvents();
        }
    }

    CControlUI* Find(const std::string& name) { return m_frame->PaintManager().FindControl(name); }
    QWidget* WidgetOf(const std::string& name) {
        QtRenderer* renderer = m_host.RendererFor(m_frame.get());
        return renderer ? renderer->WidgetFor(Find(name)) : nullptr;
    }
    // Clicks the on-screen widget, as the mouse would.
    bool ClickOnScreen(const std::string& name) {
        auto* button = qobject_cast<QAbstractButton*>(WidgetOf(name));
        if (!button || !button->isVisible()) return false;
        button->click();
        Settle();
        return true;
    }

    ProgramFolder m_folder{"dtu-shots"};
    fs::path m_oldCwd;
    CMessageLoop m_loop;
    CHeadlessDialogs m_dialogs;
    QtWindowHost m_host;
    std::unique_ptr<CK7T40FrameWnd> m_frame;
};

TEST_P(PageScreenshotsTest, EveryPageIsWrittenAfterTheUserPicksItsHeader) {
    ASSERT_NE(m_host.WidgetFor(m_frame.get()), nullptr);
    TabTable& tabs = m_frame->Tabs();
    tabs[TAB_IO].available = true;  // as after a login to a device with I/O
    RefreshTabStrip(m_frame->PaintManager(), tabs, TABSTRIP_RESET);
    Settle();

    const fs::path folder = fs::path(DTU_BUILD_DIR) / "screenshots";
    fs::create_directories(folder);
    auto* pages = dynamic_cast<CTabLayoutUI*>(Find("switch"));
    ASSERT_NE(pages, nullptr);

    for (int i = 0; i < kTabCount; ++i) {
        const std::string header = tabs[static_cast<std::size_t>(i)].name;
        const std::string option = header.substr(0, header.size() - 3);
        // A header off to the right is brought in with the strip's arrow, as a user would.
        for (int step = 0; step < kTabCount && !ClickOnScreen(option); ++step) ClickOnScreen("TabRight");
        EXPECT_EQ(pages->GetCurSel(), i) << option;

        const fs::path file = folder / (std::string(GetParam().tag) + "-" + option + ".png");
        const QImage shot = m_host.WidgetFor(m_frame.get())->grab().toImage();
        ASSERT_TRUE(shot.save(QString::fromStdString(file.string()), "PNG")) << file;

        QFile written(QString::fromStdString(file.string()));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file;
        const QByteArray head = written.read(8);
        EXPECT_EQ(head, QByteArray("\x89PNG\r\n\x1a\n", 8)) << file;
        EXPECT_GT(written.size(), 1000) << file;
        EXPECT_EQ(QImage(QString::fromStdString(file.string())).size(), shot.size()) << file;

        for (int step = 0; step < kTabCount; ++step) ClickOnScreen("TabLeft");  // back to the start
    }
}

INSTANTIATE_TEST_SUITE_P(BothSkins, PageScreenshotsTest,
                         ::testing::Values(Language{"en", 0}, Language{"zh", 1}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.tag); });

}  // namespace
