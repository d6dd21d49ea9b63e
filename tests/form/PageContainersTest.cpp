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
        Write(c.pageFile, std::string("<Text name=\"from ") + c.pageFile + "\"/>");
        std::unique_ptr<CControlUI> page(callback.CreateControl(c.className));
        ASSERT_TRUE(page) << c.className;
        EXPECT_EQ(page->GetClass(), c.pageClass);
        ASSERT_NE(page->AsContainer(), nullptr);
        ASSERT_EQ(page->AsContainer()->GetCount(), 1) << c.className;
        EXPECT_EQ(page->AsContainer()->GetItemAt(0)->GetName(), std::string("from ") + c.pageFile);
    }
    EXPECT_EQ(callback.CreateControl(""), nullptr);
}

// The main skin pulls the pages in; a page that fails to build stays empty and the rest goes on;
// a page cannot pull in another page; the controls of every page are found by name.
TEST_F(PageContainers, SkinWithPagesBuildsAndFindsAcrossPages)
{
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
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr) << err;
    ASSERT_TRUE(pm.AttachDialog(root));

    EXPECT_NE(pm.FindControl("mode"), nullptr);
    EXPECT_NE(pm.FindControl("APN"), nullptr);
    EXPECT_EQ(pm.FindControl("nested"), nullptr);
    EXPECT_EQ(pm.FindControl("Dtu manage id"), nullptr);
    EXPECT_NE(pm.FindControl("Load"), nullptr);
    for (const char* empty : {"equipment", "lora"}) {
        ASSERT_NE(pm.FindControl(empty), nullptr) << empty;
        EXPECT_EQ(pm.FindControl(empty)->AsContainer()->GetCount(), 0) << empty;
    }
    auto* tabs = static_cast<CTabLayoutUI*>(pm.FindControl("switch"));
    EXPECT_EQ(tabs->GetCount(), 4);
    EXPECT_NE(err.find("Equipment Management.xml:1:"), std::string::npos) << err;
    EXPECT_NE(err.find("Lora.xml"), std::string::npos) << err;
    EXPECT_NE(err.find("\"WorkTab\""), std::string::npos) << err;
}

}  // namespace
