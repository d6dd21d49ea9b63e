/*
 * Builds the English skin from the source tree with the real dialog builder, mirrors it in Qt
 * widgets and checks both directions of the link. Model changes must appear on the widgets, and a
 * click on a widget must come back through the recording notifier. The fixture attaches the built
 * tree to the paint manager before the renderer is created on the host widget.
 */
#include "form/PageContainers.h"
#include "qt/QtRenderer.h"
#include "tests/qt/QtTestEnvironment.h"
#include "ui/DialogBuilder.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <memory>

namespace {

struct RealSkinTest : ::testing::Test {
    void SetUp() override
    {
        CPaintManagerUI::SetResourcePath(DTU_SOURCE_DIR "/skin/ConifgENRes/");
        CDialogBuilderCallbackEx callback;
        CControlUI* root = CDialogBuilder().Create("skin.xml", &callback, &pm);
        // A fatal failure here makes gtest skip the test body but still run TearDown, where
        // resetting the empty pointers does nothing.
        ASSERT_NE(root, nullptr);
        pm.AttachDialog(root);
        pm.AddNotifier(&notifier);
        host = std::make_unique<QWidget>();
        host->resize(pm.GetInitWidth(), pm.GetInitHeight());
        renderer = std::make_unique<QtRenderer>(pm, host.get());
        host->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The renderer was given the host and pm, so it goes first; pm, a plain member, outlives
        // both.
        renderer.reset();
        host.reset();
    }

    CPaintManagerUI pm;
    RecordingNotifier notifier;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<QtRenderer> renderer;
};

TEST_F(RealSkinTest, TheWholeEnglishFormGetsWidgetsThatFollowIt)
{
    auto* log = qobject_cast<QPlainTextEdit*>(renderer->WidgetFor(pm.FindControl("richedit")));
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isReadOnly());

    auto* tabs = dynamic_cast<CTabLayoutUI*>(pm.FindControl("switch"));
    ASSERT_NE(tabs, nullptr);
    auto* stack = qobject_cast<QStackedWidget*>(renderer->WidgetFor(tabs));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->count(), tabs->GetCount());
    tabs->SelectItem(2);
    EXPECT_EQ(stack->currentIndex(), 2);

    // A control of a page file is on screen like one of skin.xml.
    auto* ports = dynamic_cast<CComboUI*>(pm.FindControl("SerialPort"));
    ASSERT_NE(ports, nullptr);
    EXPECT_NE(qobject_cast<QComboBox*>(renderer->WidgetFor(ports)), nullptr);

    auto* open = qobject_cast<QPushButton*>(renderer->WidgetFor(pm.FindControl("Open")));
    ASSERT_NE(open, nullptr);
    open->click();
    ASSERT_FALSE(notifier.seen.empty());
    // Only the last entry is compared, so notifications from the tab change above cannot disturb
    // the check.
    EXPECT_EQ(notifier.seen.back(), (std::pair<std::string, std::string>{"click", "Open"}));

    // The grabbed image is measured in device pixels, so this equality holds at a scale factor of
    // 1.
    const QImage shot = host->grab().toImage();
    EXPECT_EQ(shot.width(), pm.GetInitWidth());
    if (const char* out = std::getenv("DTU_TEST_SCREENSHOT")) shot.save(out, "PNG");
}

}  // namespace
