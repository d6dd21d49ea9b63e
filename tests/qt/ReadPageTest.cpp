// A Read keeps the page the user is on while the device read still offers it, in both
// languages; a page the device no longer offers (its radio, or the I/O page a layout rule takes
// away after the read) gives way to the first offered one, its header checked.
#include "form/TabTable.h"
#include "tests/qt/DeviceWindow.h"

namespace {

class ReadPageTest : public ::testing::TestWithParam<Language>, protected DeviceWindow {
protected:
    ReadPageTest() : DeviceWindow("dtu-readpage") {}
    void SetUp() override { OpenDevice(GetParam().value, {}); }
    void TearDown() override { CloseWindow(); }
    bool HeaderChecked(int tab)
    {
        const std::string header = kTabNames[static_cast<std::size_t>(tab)];
        auto* option = As<QAbstractButton>(header.substr(0, header.size() - 3));
        return option && option->isVisible() && option->isChecked();
    }
};

TEST_P(ReadPageTest, AReadKeepsThePageWhileItIsOffered)
{
    const struct {
        const char* option;  // the page the user is on
        const char* type;    // the device type the read reports
        int after;           // the page on view after the read
    } cases[] = {
        {"Lora", "6350-L", TAB_LORA},     {"Serial", "6350-L", TAB_SERIAL}, {"Operation", "6350-L", TAB_OPERATION},
        {"Lora", "6350-Z", TAB_WORKMODE}, {"Zigbee", "6350-Z", TAB_ZIGBEE}, {"IO", "6350_E", TAB_WORKMODE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.type);
        ShowPage(c.option);
        m_device->SetValue("Device Type", c.type);
        Read();
        ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
        EXPECT_EQ(CurrentPage(), c.after);
        EXPECT_TRUE(m_frame->Tabs()[static_cast<std::size_t>(CurrentPage())].available);
        EXPECT_TRUE(HeaderChecked(c.after));
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ReadPageTest, ::testing::Values(kEnglish, kChinese), LanguageTag);

}  // namespace
