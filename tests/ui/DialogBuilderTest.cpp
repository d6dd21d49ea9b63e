/*
 * Writes small XML skin files into a test folder, builds control trees from them with
 * CDialogBuilder, and checks both the tree and the text written to stderr. Build is the common
 * path: it captures stderr around one Create call, returns the root as an owning pointer and
 * leaves the messages in err, where the next call overwrites them. A test therefore has to look at
 * err before it builds again. The cases go from a full window with size and caption, through
 * classes the builder does not know, to broken files, an absolute path and very deep nesting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/SkinFolderTest.h"
#include "ui/DialogBuilder.h"

namespace {

class Builder : public SkinFolderTest {
protected:
    // Builds the file, capturing stderr.
    std::unique_ptr<CControlUI> Build(const std::string& file, IDialogBuilderCallback* cb = nullptr,
                                      CPaintManagerUI* pm = nullptr)
    {
        // gtest allows one stderr capture at a time, so the capture started here has to be closed
        // again before Build returns.
        testing::internal::CaptureStderr();
        std::unique_ptr<CControlUI> root(CDialogBuilder().Create(file, cb, pm));
        err = testing::internal::GetCapturedStderr();
        return root;
    }
    std::string err;
};

// Counts notifications without looking at them, so that a test can show that none was sent.
struct Sink : INotifyUI {
    int count = 0;
    void Notify(TNotifyUI&) override { ++count; }
};

TEST_F(Builder, BuildsKnownClassesWithAttributesAndWindowData)
{
    Write("skin.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="1200,700" caption="2,0,90,36" title="6350">
  <VerticalLayout name="root">
    <HorizontalLayout name="row" height="25" visible="false">
      <Text name="title" text="Mode" width="120"/>
      <Combo name="mode" selectedid="1">
        <ListLabelElement text="one"/><ListLabelElement text="two"/><ListLabelElement text="three"/>
      </Combo>
    </HorizontalLayout>
    <GroupBox name="box" text="Box" height="60"><Label name="l"/><Button name="b"/><Option name="o" group="g"/></GroupBox>
    <Edit name="pwd" password="true"/>
    <RichEdit name="richedit" readonly="true"/>
    <TabLayout name="switch" selectedid="1"><Container name="p0"/><Container name="p1"/></TabLayout>
  </VerticalLayout>
</Window>)");
    CPaintManagerUI pm;
    Sink sink;
    pm.AddNotifier(&sink);
    std::unique_ptr<CControlUI> root = Build("skin.xml", nullptr, &pm);
    ASSERT_TRUE(root) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(pm.GetInitWidth(), 1200);
    EXPECT_EQ(pm.GetInitHeight(), 700);
    // The caption "2,0,90,36" is read as left, top, right, bottom, which gives right 90 and bottom
    // 36.
    EXPECT_EQ(pm.GetCaptionRect().right, 90);
    EXPECT_EQ(pm.GetCaptionRect().bottom, 36);
    // release() ends the unique_ptr's hold on the tree: root is null from here on, and the
    // controls are reached by name through pm.
    ASSERT_TRUE(pm.AttachDialog(root.release()));

    // GetClass returns the XML element name with "UI" added, for example Text gives TextUI.
    const std::pair<const char*, const char*> classes[] = {
        {"root", "VerticalLayoutUI"},
        {"row", "HorizontalLayoutUI"},
        {"title", "TextUI"},
        {"mode", "ComboUI"},
        {"box", "GroupBoxUI"},
        {"l", "LabelUI"},
        {"b", "ButtonUI"},
        {"o", "OptionUI"},
        {"pwd", "EditUI"},
        {"richedit", "RichEditUI"},
        {"switch", "TabLayoutUI"},
        {"p0", "ContainerUI"},
    };
    for (const auto& [name, cls] : classes) {
        CControlUI* c = pm.FindControl(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->GetClass(), cls) << name;
    }
    auto* combo = static_cast<CComboUI*>(pm.FindControl("mode"));
    EXPECT_EQ(combo->GetCount(), 3);
    // selectedid counts from zero, so 1 picks the second of the three entries, and its text "two"
    // becomes the combo's own text.
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetText(), "two");
    // Both the combo and the tab layout were given a selection while being built, yet no
    // notification reached the sink.
    EXPECT_EQ(sink.count, 0);
    // The title has no visible attribute of its own; it reports false because the row around it is
    // hidden.
    EXPECT_FALSE(pm.FindControl("title")->IsVisible());
    EXPECT_EQ(pm.FindControl("title")->GetFixedWidth(), 120);
    EXPECT_EQ(pm.FindControl("box")->GetText(), "Box");
    EXPECT_EQ(static_cast<COptionUI*>(pm.FindControl("o"))->GetGroup(), "g");
    EXPECT_TRUE(static_cast<CEditUI*>(pm.FindControl("pwd"))->IsPassword());
    EXPECT_TRUE(static_cast<CRichEditUI*>(pm.FindControl("richedit"))->IsReadOnly());
    EXPECT_EQ(static_cast<CTabLayoutUI*>(pm.FindControl("switch"))->GetCurSel(), 1);
    // With selectedid 1 the tab layout shows its second page, p1, and hides p0.
    EXPECT_FALSE(pm.FindControl("p0")->IsShown());
    EXPECT_TRUE(pm.FindControl("p1")->IsShown());
}

struct PageCallback : IDialogBuilderCallback {
    // The class names the builder asked about, in the order of asking.
    std::vector<std::string> asked;
    CControlUI* CreateControl(const std::string& className) override
    {
        asked.push_back(className);
        // Returning nullptr tells the builder that the callback does not know the class either.
        return className == "MyPage" ? new CContainerUI : nullptr;
    }
};

TEST_F(Builder, UnknownClassesGoToTheCallbackOrAreSkipped)
{
    Write("page.xml", R"(<VerticalLayout name="root">
  <MyPage name="mine"><Button name="inside"/></MyPage>
  <Nobody name="gone"><Button name="lost"/></Nobody>
  <Button name="after"/>
</VerticalLayout>)");
    PageCallback cb;
    std::unique_ptr<CControlUI> root = Build("page.xml", &cb);
    ASSERT_TRUE(root);
    // Built-in classes such as VerticalLayout and Button do not reach the callback, and the
    // unknown ones arrive in document order.
    EXPECT_EQ(cb.asked, (std::vector<std::string>{"MyPage", "Nobody"}));
    CContainerUI* c = root->AsContainer();
    // The children are "mine" and "after". The element Nobody is dropped together with its
    // content, so the button "lost" does not move up into the root.
    ASSERT_EQ(c->GetCount(), 2);
    EXPECT_EQ(c->GetItemAt(0)->GetName(), "mine");
    EXPECT_EQ(c->GetItemAt(0)->AsContainer()->GetItemAt(0)->GetName(), "inside");
    EXPECT_EQ(c->GetItemAt(1)->GetName(), "after");
    EXPECT_NE(err.find("Nobody"), std::string::npos);
    // Nobody stands on the third line of the file, and the message gives that position after the
    // file name.
    EXPECT_NE(err.find("page.xml:3:"), std::string::npos) << err;

    // Without a callback both are skipped, each with a line.
    root = Build("page.xml");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->AsContainer()->GetCount(), 1);
    EXPECT_NE(err.find("MyPage"), std::string::npos);
}

TEST_F(Builder, BadFilesYieldNothingAndSayWhere)
{
    struct Case {
        const char* file;
        const char* text;   // nullptr: the file does not exist
        const char* where;  // expected in the message
    };
    const Case cases[] = {
        {"missing.xml", nullptr, "missing.xml"},
        {"broken.xml", "<VerticalLayout>\n  <Button name=\"a\">\n</VerticalLayout>\n", "broken.xml:3:"},
        {"empty.xml", "", "empty.xml"},
        {"bare.xml", "<Window size=\"10,10\"/>", "bare.xml"},
        {"unknownroot.xml", "<Nothing/>", "unknownroot.xml:1:1"},
    };
    for (const Case& c : cases) {
        if (c.text) Write(c.file, c.text);
        EXPECT_EQ(Build(c.file), nullptr) << c.file;
        EXPECT_NE(err.find(c.where), std::string::npos) << c.file << ": " << err;
    }
}

TEST_F(Builder, AbsolutePathIgnoresTheResourceFolder)
{
    Write("abs.xml", "<Button name=\"x\"/>");
    // The resource path is static, so it applies to every manager. If it were put in front of an
    // absolute path, the file would not be found.
    CPaintManagerUI::SetResourcePath("/nonexistent");
    std::unique_ptr<CControlUI> root = Build((dir / "abs.xml").string());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), "x");
}

TEST_F(Builder, ChildrenOfAPlainControlAndHostileNestingDoNotBreakTheBuild)
{
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<VerticalLayout>";
    for (int i = 0; i < 5000; ++i) deep += "</VerticalLayout>";
    Write("deep.xml", "<VerticalLayout name=\"top\"><Button name=\"b\"><Text/></Button>" + deep + "</VerticalLayout>");
    std::unique_ptr<CControlUI> root = Build("deep.xml");
    ASSERT_TRUE(root);
    // The children are the Button and the outermost of the nested layouts: the Text inside the
    // Button is dropped but the Button stays, and the excess depth is cut off without losing the
    // rest of the tree.
    EXPECT_EQ(root->AsContainer()->GetCount(), 2);
    EXPECT_NE(err.find("too deep"), std::string::npos);
    EXPECT_NE(err.find("\"Button\" holds no controls"), std::string::npos) << err;
}

}  // namespace
