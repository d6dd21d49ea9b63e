// Where the renderer puts things: group rows inside their frame at the skin's heights, padding as
// room around a child, content-sized containers in a scrolling page, and the scroll position of
// rich edits.
#include "qt/QtRenderer.h"
#include "tests/qt/QtTestEnvironment.h"
#include "ui/DialogBuilder.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>

#include <memory>
#include <string>

namespace {

const char* const kSkin = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="600,500" caption="0,0,0,30">
  <HorizontalLayout name="root">
    <VerticalLayout name="page" vscroll="true" width="300">
      <GroupBox name="titled" text="Titled" height="85">
        <HorizontalLayout name="t1" height="25"><Text text="one" width="100"/></HorizontalLayout>
        <HorizontalLayout name="t2" height="25"><Text text="two" width="100"/></HorizontalLayout>
      </GroupBox>
      <GroupBox name="plain" text="" height="35">
        <HorizontalLayout name="p1" height="25"><Text text="line" width="100"/></HorizontalLayout>
      </GroupBox>
      <VerticalLayout name="block1">
        <HorizontalLayout height="25"><Text text="a" width="100"/></HorizontalLayout>
      </VerticalLayout>
      <VerticalLayout name="block2">
        <HorizontalLayout height="25"><Text text="b" width="100"/></HorizontalLayout>
        <HorizontalLayout height="25"><Text text="c" width="100"/></HorizontalLayout>
      </VerticalLayout>
      <HorizontalLayout name="commands" height="40">
        <Button name="b1" text="One" width="60" height="28" padding="4,4,4,4"/>
        <Button name="b2" text="Two" width="60" height="28" padding="4,4,4,4"/>
        <Button name="squeezed" text="Tall" width="60" height="40" padding="4,4,4,4"/>
      </HorizontalLayout>
    </VerticalLayout>
    <VerticalLayout name="side">
      <RichEdit name="help" readonly="true"/>
      <RichEdit name="log" readonly="true"/>
    </VerticalLayout>
  </HorizontalLayout>
</Window>
)";

struct RendererLayoutTest : ::testing::Test {
    void SetUp() override
    {
        static const std::string dir = WriteFixture("layout.xml", kSkin);
        CPaintManagerUI::SetResourcePath(dir);
        CDialogBuilder builder;
        CControlUI* root = builder.Create("layout.xml", nullptr, &pm);
        ASSERT_NE(root, nullptr);
        pm.AttachDialog(root);
        host = std::make_unique<QWidget>();
        host->resize(600, 500);
        renderer = std::make_unique<QtRenderer>(pm, host.get());
        host->show();
        Settle();
    }
    void TearDown() override
    {
        renderer.reset();
        host.reset();
    }
    void Settle()
    {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    QWidget* W(const char* name) { return renderer->WidgetFor(pm.FindControl(name)); }
    // The widget's rectangle in its parent control's widget.
    QRect In(const char* name) { return W(name)->geometry(); }

    CPaintManagerUI pm;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<QtRenderer> renderer;
};

TEST_F(RendererLayoutTest, GroupBoxesHoldTheirRowsAtTheSkinsHeights)
{
    // 35 px for the frame and its title, 25 per row: the rows sit below the title, inside the box.
    ASSERT_EQ(W("titled")->height(), 85);
    const int titleBottom = W("titled")->fontMetrics().height();
    EXPECT_GE(In("t1").top(), titleBottom);
    EXPECT_EQ(In("t1").height(), 25);
    EXPECT_EQ(In("t2").top(), In("t1").bottom() + 1);
    EXPECT_LE(In("t2").bottom(), 85 - 1 - 4);  // clear of the bottom frame line

    // Without a title the 35 px hold a row of their own.
    ASSERT_EQ(W("plain")->height(), 35);
    EXPECT_GT(In("p1").top(), 0);
    EXPECT_EQ(In("p1").height(), 25);
    EXPECT_LT(In("p1").bottom(), 35 - 1);

    // A title given later moves the rows below it.
    pm.FindControl("plain")->SetText("Now titled");
    pm.FindControl("plain")->SetFixedHeight(60);
    Settle();
    EXPECT_GE(In("p1").top(), titleBottom);
    EXPECT_LT(In("p1").bottom(), 60 - 1);
}

TEST_F(RendererLayoutTest, PaddingIsRoomAroundTheChildAndGivesWayWhenTooTight)
{
    EXPECT_EQ(In("b1"), QRect(4, 4, 60, 28));
    EXPECT_EQ(In("b2").left(), In("b1").right() + 1 + 4 + 4);
    EXPECT_EQ(In("b2").top(), 4);
    // A child as tall as its row keeps its size; only its side padding remains.
    EXPECT_EQ(In("squeezed").height(), 40);
    EXPECT_EQ(In("squeezed").top(), 0);
    EXPECT_EQ(In("squeezed").left(), In("b2").right() + 1 + 4 + 4);

    pm.FindControl("b1")->SetAttribute("padding", "10,0,0,0");
    Settle();
    EXPECT_EQ(In("b1").left(), 10);
    EXPECT_EQ(In("b2").left(), In("b1").right() + 1 + 4);
}

TEST_F(RendererLayoutTest, ContainersInAScrollingPageTakeTheHeightOfTheirRows)
{
    EXPECT_EQ(In("block1").height(), 25);
    EXPECT_EQ(In("block2").height(), 50);
    EXPECT_EQ(In("commands").height(), 40);
    // Outside a scrolling page the panes share the height.
    EXPECT_EQ(In("help").height(), In("log").height());
    EXPECT_GT(In("help").height(), 200);
}

TEST_F(RendererLayoutTest, RichEditsKeepTheirPlaceOnlyEndDownScrollsToTheEnd)
{
    std::string many;
    for (int i = 0; i < 200; ++i) many += "line " + std::to_string(i) + "\r\n";
    auto* help = static_cast<CRichEditUI*>(pm.FindControl("help"));
    help->AppendText(many);
    Settle();
    QScrollBar* helpBar = static_cast<QPlainTextEdit*>(W("help"))->verticalScrollBar();
    ASSERT_GT(helpBar->maximum(), 0);
    EXPECT_EQ(helpBar->value(), 0);
    help->SetText(many + many);
    Settle();
    EXPECT_EQ(helpBar->value(), 0);

    auto* log = static_cast<CRichEditUI*>(pm.FindControl("log"));
    QScrollBar* logBar = static_cast<QPlainTextEdit*>(W("log"))->verticalScrollBar();
    log->AppendText(many);
    log->EndDown();
    Settle();
    ASSERT_GT(logBar->maximum(), 0);
    EXPECT_EQ(logBar->value(), logBar->maximum());
    logBar->setValue(logBar->maximum() / 2);  // the user scrolls back to read
    const int reading = logBar->value();
    log->AppendText("more\r\n");
    Settle();
    EXPECT_EQ(logBar->value(), reading);
}

}  // namespace
