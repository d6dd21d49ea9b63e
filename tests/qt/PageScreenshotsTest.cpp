// The real frame on the Qt renderer, in both languages, after a read from the simulated device:
// every tab page is made current as a user would (its header option, scrolling the strip when the
// header is off to the side), its rows are checked (nothing cut on the right, a title after a
// field keeps its distance, the second column starts at one x) and it is written to
// DTU_BUILD_DIR/screenshots/<lang>-<page>.png for a look by eye.
#include "app/Frame.h"
#include "app/settings/Settings.h"
#include "form/TabStrip.h"
#include "qt/QtRenderer.h"
#include "qt/QtWindowHost.h"
#include "tests/qt/QtTestEnvironment.h"
#include "tests/qt/WindowFixture.h"
#include "tests/support/ProgramFolder.h"
#include "tools/sim/SimDevice.h"
#include "ui/Dialogs.h"
#include "ui/MessageLoop.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QImage>

#include <stdlib.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PageScreenshotsTest : public ::testing::TestWithParam<Language>, protected QtWindowFixture {
protected:
    PageScreenshotsTest() : QtWindowFixture("dtu-shots") {}

    void SetUp() override
    {
        OpenWindow({.language = GetParam().value, .helpFile = true});
        CreateFrame({.logPaceMs = 0});
        // The help pane and version texts are filled on a timer soon after the window opens.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < end) {
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void TearDown() override { CloseWindow(); }

    // A read takes its time on a loaded machine; the window is laid out once it is done.
    bool PumpUntil(const std::function<bool()>& pred)
    {
        const bool met = QtWindowFixture::PumpUntil(pred, std::chrono::seconds(20));
        Settle();
        return met;
    }

    // Opens the device's port, logs in and reads it, as a user would.
    void ReadDevice(const std::string& deviceType)
    {
        if (!m_device) {
            SimOptions options;
            options.promptSeconds = 0;
            StartDevice(options);
            m_frame->EnumSerialPorts();
            dynamic_cast<CComboUI*>(Find("SerialPort"))->SelectItem(0);
            ASSERT_TRUE(ClickOnScreen("Open"));
            ASSERT_TRUE(ClickOnScreen("Login"));
            ASSERT_TRUE(PumpUntil([&] { return m_frame->IsLoggedIn() && WidgetOf("Load")->isEnabled(); }));
        }
        m_device->SetValue("Device Type", deviceType);
        ASSERT_TRUE(ClickOnScreen("Load"));
        ASSERT_TRUE(PumpUntil([&] {
            return m_frame->Parameters().ParameterAt("Device Type").value == deviceType &&
                   WidgetOf("Load")->isEnabled() && m_loop.PendingPostCount() == 0;
        }));
    }

    // The rows of the page on view. A field's title that follows another field keeps at least
    // 12 px from it; no shown control reaches past the right of its row; in rows that start with
    // a standard title, the second column starts at one x; no empty band between one group box
    // and the next.
    void ExpectRowsLaidOut(CControlUI* page, const std::string& where)
    {
        QWidget* pageWidget = WidgetOf(page);
        ASSERT_NE(pageWidget, nullptr);
        std::set<int> secondColumns;
        std::vector<std::pair<QRect, std::string>> boxes;
        std::function<void(CControlUI*)> walk = [&](CControlUI* c) {
            CContainerUI* container = c->AsContainer();
            if (!container || dynamic_cast<CComboUI*>(c) || !c->IsVisible()) return;
            QWidget* row = WidgetOf(c);
            if (dynamic_cast<CGroupBoxUI*>(c) && row && row->isVisible())
                boxes.emplace_back(QRect(row->mapTo(pageWidget, QPoint(0, 0)), row->size()), c->GetText());
            const bool horizontal = dynamic_cast<CHorizontalLayoutUI*>(c) != nullptr;
            std::vector<std::pair<CControlUI*, QWidget*>> shown;
            for (int i = 0; i < container->GetCount(); ++i) {
                CControlUI* child = container->GetItemAt(i);
                walk(child);
                QWidget* w = WidgetOf(child);
                if (!horizontal || !row || !w || !w->isVisible() || child->GetClass() == "ContainerUI") continue;
                shown.emplace_back(child, w);
                const QRect r(w->mapTo(row, QPoint(0, 0)), w->size());
                EXPECT_LE(r.right(), row->width() - 1)
                    << where << ": \"" << child->GetName() << "\" (" << child->GetText() << ") is cut on its right";
            }
            auto isTitle = [](CControlUI* x) { return x->GetClass() == "TextUI"; };
            auto isField = [](CControlUI* x) { return x->GetClass() == "EditUI" || x->GetClass() == "ComboUI"; };
            for (std::size_t i = 1; i < shown.size(); ++i) {
                if (!isTitle(shown[i].first) || !isField(shown[i - 1].first)) continue;
                const int gap = shown[i].second->mapTo(row, QPoint(0, 0)).x() -
                                (shown[i - 1].second->mapTo(row, QPoint(0, 0)).x() + shown[i - 1].second->width());
                EXPECT_GE(gap, 12) << where << ": \"" << shown[i].first->GetText() << "\" sits " << gap
                                   << " px from the field before it";
            }
            if (shown.size() >= 3 && isTitle(shown[0].first) && shown[0].first->GetFixedWidth() == 150 &&
                shown[2].first->GetFixedWidth() == 150)
                secondColumns.insert(shown[2].second->mapTo(pageWidget, QPoint(0, 0)).x());
        };
        walk(page);
        std::sort(boxes.begin(), boxes.end(),
                  [](const auto& a, const auto& b) { return a.first.top() < b.first.top(); });
        for (std::size_t i = 1; i < boxes.size(); ++i) {
            const int band = boxes[i].first.top() - boxes[i - 1].first.bottom() - 1;
            EXPECT_LE(band, 16) << where << ": " << band << " px empty between \"" << boxes[i - 1].second << "\" and \""
                                << boxes[i].second << "\"";
        }
        EXPECT_LE(secondColumns.size(), 1u)
            << where << ": the second column starts at " << secondColumns.size() << " different places";
    }

    // Clicks the on-screen widget, as the mouse would.
    bool ClickOnScreen(const std::string& name)
    {
        auto* button = qobject_cast<QAbstractButton*>(WidgetOf(name));
        if (!button || !button->isVisible()) return false;
        button->click();
        Settle();
        return true;
    }
};

TEST_P(PageScreenshotsTest, EveryPageAfterAReadIsLaidOutAndWritten)
{
    ASSERT_NE(m_host.WidgetFor(m_frame.get()), nullptr);
    TabTable& tabs = m_frame->Tabs();
    const fs::path folder = fs::path(DTU_BUILD_DIR) / "screenshots";
    fs::create_directories(folder);
    auto* pages = dynamic_cast<CTabLayoutUI*>(Find("switch"));
    ASSERT_NE(pages, nullptr);

    // Each radio model shows its own radio page.
    std::set<int> written;
    for (const char* type : {"6350-L", "6350-Z", "M5r20"}) {
        ReadDevice(type);
        for (int i = 0; i < kTabCount; ++i) {
            if (!tabs[static_cast<std::size_t>(i)].available || written.count(i)) continue;
            written.insert(i);
            const std::string header = tabs[static_cast<std::size_t>(i)].name;
            const std::string option = header.substr(0, header.size() - 3);
            // A header off to the right is brought in with the strip's arrow, as a user would.
            for (int step = 0; step < kTabCount && !ClickOnScreen(option); ++step) ClickOnScreen("TabRight");
            EXPECT_EQ(pages->GetCurSel(), i) << option;
            ExpectRowsLaidOut(pages->GetItemAt(i), std::string(GetParam().tag) + " " + option);

            const fs::path file = folder / (std::string(GetParam().tag) + "-" + option + ".png");
            const QImage shot = m_host.WidgetFor(m_frame.get())->grab().toImage();
            ASSERT_TRUE(shot.save(QString::fromStdString(file.string()), "PNG")) << file;
            QFile png(QString::fromStdString(file.string()));
            ASSERT_TRUE(png.open(QIODevice::ReadOnly)) << file;
            EXPECT_EQ(png.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8)) << file;

            for (int step = 0; step < kTabCount; ++step) ClickOnScreen("TabLeft");  // back to the start
        }
    }
    EXPECT_EQ(written.size(), static_cast<std::size_t>(kTabCount)) << "a page was never offered";
}

INSTANTIATE_TEST_SUITE_P(BothSkins, PageScreenshotsTest, ::testing::Values(kEnglish, kChinese), LanguageTag);

}  // namespace
