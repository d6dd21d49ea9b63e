/*
 * Checks how the builder callback turns an element's class name into a page container filled from
 * an XML file of its own. Each test writes its page files first, since they are read while the
 * control is being created, and then either asks the callback for a page directly or has
 * CDialogBuilder build a skin with that callback. The results are read from two places: the
 * control tree, and the text captured from stderr, where problems inside a page are reported
 * without stopping the form. Only going over the control budget makes the whole build return null
 * here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "form/PageContainers.h"
#include "tests/support/SkinFolderTest.h"

namespace {

class PageContainers : public SkinFolderTest {};

TEST_F(PageContainers, CallbackMapsClassNamesExactly)
{
    struct Case {
        const char* className;
        const char* pageClass;
        const char* pageFile;
    };
    // The file name cannot be derived from the class by one rule: "ServiceCentre" reads a name
    // with a space, and "SerialPort" one with a space and a small p. The last two rows take the
    // fallback, a Child_ManagementTabUI whose file is the class name plus ".xml". "wireless"
    // differs from "Wireless" only in case, so it shows that the lookup is case-sensitive.
    const Case cases[] = {
        {"ComputerExamine", "ComputerExamineUI", "ComputerExamine.xml"},
        {"WorkTab", "WorkTabUI", "WorkTab.xml"},
        {"Wireless", "WirelessTabUI", "Wireless.xml"},
        {"ServiceCentre", "ServiceCentreTabUI", "Service Centre.xml"},
        {"SerialPort", "SerialPortTabUI", "Serial port.xml"},
        {"Global_Parameter", "Global_ParameterTabUI", "Global Parameter.xml"},
        {"Equipment_Management", "Equipment_ManagementTabUI", "Equipment Management.xml"},
        {"wireless", "Child_ManagementTabUI", "wireless.xml"},
        {"Lora_Page", "Child_ManagementTabUI", "Lora_Page.xml"},
    };
    CDialogBuilderCallbackEx callback;
    for (const Case& c : cases) {
        // Written just before its page is built, so the rows still work where the file system
        // ignores case and "wireless.xml" replaces "Wireless.xml".
        Write(c.pageFile, std::string("<Text name=\"from ") + c.pageFile + "\"/>");
        std::unique_ptr<CControlUI> page(callback.CreateControl(c.className));
        ASSERT_TRUE(page) << c.className;
        EXPECT_EQ(page->GetClass(), c.pageClass);
        ASSERT_NE(page->AsContainer(), nullptr);
        ASSERT_EQ(page->AsContainer()->GetCount(), 1) << c.className;
        // The child's name carries the file name, so this proves which file was read, not just
        // that some page was loaded.
        EXPECT_EQ(page->AsContainer()->GetItemAt(0)->GetName(), std::string("from ") + c.pageFile);
    }
    // An empty class name gives no control at all; it does not reach the fallback page.
    EXPECT_EQ(callback.CreateControl(""), nullptr);
}

// The main skin pulls the pages in; a page that fails to build stays empty and the rest goes on;
// a page cannot pull in another page; the controls of every page are found by name.
TEST_F(PageContainers, SkinWithPagesBuildsAndFindsAcrossPages)
{
    // Each of the four pages has a different outcome: WorkTab builds, Wireless builds without its
    // nested page, Equipment_Management has broken XML and Lora has no file.
    Write("skin.xml", R"(<Window size="1400,800"><VerticalLayout name="root">
  <TabLayout name="switch">
    <WorkTab name="work"/>
    <Wireless name="wireless"/>
    <Equipment_Management name="equipment"/>
    <Lora name="lora"/>
  </TabLayout>
  <Button name="Load"/>
</VerticalLayout></Window>)");
    Write(
        "WorkTab.xml",
        R"(<VerticalLayout name="WorkPage"><Combo name="mode"><ListLabelElement text="a"/></Combo></VerticalLayout>)");
    Write("Wireless.xml", R"(<VerticalLayout><Edit name="APN"/><WorkTab name="nested"/></VerticalLayout>)");
    Write("Equipment Management.xml", "<VerticalLayout><Edit name=\"Dtu manage id\"></VerticalLayout>");
    // "Lora.xml" is missing altogether.

    CPaintManagerUI pm;
    CDialogBuilderCallbackEx callback;
    testing::internal::CaptureStderr();
    CControlUI* root = CDialogBuilder().Create("skin.xml", &callback, &pm);
    // Capturing ends before the first assertion, so a failed build can print the builder's own
    // messages.
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr) << err;
    ASSERT_TRUE(pm.AttachDialog(root));

    EXPECT_NE(pm.FindControl("mode"), nullptr);
    EXPECT_NE(pm.FindControl("APN"), nullptr);
    EXPECT_EQ(pm.FindControl("nested"), nullptr);
    EXPECT_EQ(pm.FindControl("Dtu manage id"), nullptr);
    EXPECT_NE(pm.FindControl("Load"), nullptr);
    // A failed page loses its contents but not its container, so the tab layout keeps four items
    // and the pages after it keep their index.
    for (const char* empty : {"equipment", "lora"}) {
        ASSERT_NE(pm.FindControl(empty), nullptr) << empty;
        EXPECT_EQ(pm.FindControl(empty)->AsContainer()->GetCount(), 0) << empty;
    }
    auto* tabs = static_cast<CTabLayoutUI*>(pm.FindControl("switch"));
    EXPECT_EQ(tabs->GetCount(), 4);
    EXPECT_NE(err.find("Equipment Management.xml:1:"), std::string::npos) << err;
    EXPECT_NE(err.find("Lora.xml"), std::string::npos) << err;
    // The WorkTab of the main skin builds, so the quoted class name can only come from the one
    // nested in Wireless.xml.
    EXPECT_NE(err.find("\"WorkTab\""), std::string::npos) << err;
}

// A page is built once for a form: a second container of it would repeat every name of it.
TEST_F(PageContainers, APageFileIsBuiltOnceAndASecondContainerOfItStaysEmpty)
{
    Write("skin.xml", R"(<VerticalLayout name="root"><WorkTab name="first"/><WorkTab name="second"/>
<Lora name="lora"/><Lora name="lora again"/></VerticalLayout>)");
    Write("WorkTab.xml", R"(<VerticalLayout><Edit name="APN"/></VerticalLayout>)");
    Write("Lora.xml", R"(<Edit name="LORA ID"/>)");
    CPaintManagerUI pm;
    CDialogBuilderCallbackEx callback;
    testing::internal::CaptureStderr();
    CControlUI* root = CDialogBuilder().Create("skin.xml", &callback, &pm);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr) << err;
    ASSERT_TRUE(pm.AttachDialog(root));
    // The first container in document order gets the page and the later one stays empty. The rule
    // is checked on two files, so it holds per file and not just once per form.
    for (const auto& [container, count] :
         std::vector<std::pair<std::string, int>>{{"first", 1}, {"second", 0}, {"lora", 1}, {"lora again", 0}})
        EXPECT_EQ(pm.FindControl(container)->AsContainer()->GetCount(), count) << container;
    EXPECT_NE(pm.FindControl("APN"), nullptr);
    EXPECT_NE(err.find("WorkTab.xml: the page is built once"), std::string::npos) << err;
}

// A small skin cannot make the form take unbounded memory: the skin file and its pages draw on
// one budget of controls, and a form that would need more is not built, with the reason.
TEST_F(PageContainers, AFormThatWouldNeedMoreControlsThanTheBudgetIsRefused)
{
    const std::size_t over = SkinBudget::kMaxControls + 1;
    auto repeat = [](const std::string& element, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i) text += element;
        return text;
    };
    struct Case {
        const char* what;
        std::string skin;
        std::string page;  // WorkTab.xml
        bool built;
    };
    // With the 20000 that the expected message names, over is 20001, over / 2 is 10000 and over /
    // 3 is 6667. The skin and page together then need 10002 + 10001 = 20003 controls and are
    // refused, while the large form needs 10002 + 6668 = 16670 and is built.
    const Case cases[] = {
        {"50 001 page elements", "<VerticalLayout>" + repeat("<WorkTab/>", 50001) + "</VerticalLayout>",
         "<VerticalLayout>" + repeat("<Edit/>", 100) + "</VerticalLayout>", false},
        {"page elements of 50 001 classes",
         "<VerticalLayout>" +
             [] {
                 // The classes P0 to P50000 are all different, so building a page once per file
                 // does not reduce their number; only the budget can stop them.
                 std::string text;
                 for (int i = 0; i < 50001; ++i) text += "<P" + std::to_string(i) + "/>";
                 return text;
             }() +
             "</VerticalLayout>",
         "", false},
        {"a page over the budget", "<VerticalLayout><WorkTab/></VerticalLayout>",
         "<VerticalLayout>" + repeat("<Text/>", over) + "</VerticalLayout>", false},
        {"the skin and a page over it together",
         "<VerticalLayout>" + repeat("<Text/>", over / 2) + "<WorkTab/></VerticalLayout>",
         "<VerticalLayout>" + repeat("<Text/>", over / 2) + "</VerticalLayout>", false},
        {"a large form within it", "<VerticalLayout>" + repeat("<Text/>", over / 2) + "<WorkTab/></VerticalLayout>",
         "<VerticalLayout>" + repeat("<Text/>", over / 3) + "</VerticalLayout>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("skin.xml", c.skin);
        Write("WorkTab.xml", c.page);
        // A new builder and callback for each row, so that neither the last error nor the pages
        // already built carry over from the row before.
        CDialogBuilder builder;
        CDialogBuilderCallbackEx callback;
        testing::internal::CaptureStderr();
        std::unique_ptr<CControlUI> root(builder.Create("skin.xml", &callback));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(root != nullptr, c.built);
        if (!c.built) {
            // The number is spelled out here while over is computed from kMaxControls, so the two
            // have to agree.
            EXPECT_NE(builder.GetLastError().find("more than 20000 controls: the form is not built"), std::string::npos)
                << builder.GetLastError();
        }
        // With 50 001 elements, even one character of output for each would break this limit.
        EXPECT_LT(err.size(), 4096u) << "one line per problem, not per element";
    }
}

}  // namespace
