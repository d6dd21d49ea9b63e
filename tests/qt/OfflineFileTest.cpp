// A configuration file with no device on the line, through the window's widgets in both
// languages: "Load file" opens it into the form, which follows the file's device type; "Save
// file" writes the form back as the same file with the edited values in place, byte for byte the
// file where nothing was edited; opening the port asks before the unsaved edits go.
#include "app/Confirmations.h"
#include "params/ConfigFile.h"
#include "params/FileLoad.h"
#include "tests/qt/DeviceWindow.h"
#include "tests/support/TempFolder.h"
#include "tools/sim/SimConsole.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace {

class OfflineFileTest : public ::testing::TestWithParam<Language>, protected DeviceWindow {
protected:
    OfflineFileTest() : DeviceWindow("dtu-offline") {}
    void SetUp() override
    {
        OpenWindow({.language = GetParam().value, .qtRunsLoop = true});
        ASSERT_FALSE(HasFatalFailure());
        CreateFrame({.shown = true, .logPaceMs = 0});
        ASSERT_FALSE(HasFatalFailure());
        // A ZigBee unit with a value of its own on every page the test edits.
        SimOptions options;
        options.deviceType = "6350-Z";
        options.initialValues = {{"Access Point Name", "cmnet.site"}, {"ZigBee_RFchannel", "11"}};
        ASSERT_TRUE(
            WriteConfigFile(m_files.Path("unit.cfg"), CSimConsole(options, CSimConsole::Clock::now()).ShowReply()));
        Settle();
    }
    void TearDown() override { CloseWindow(); }

    void Open(const std::string& name)
    {
        m_dialogs.QueueAnswer(m_files.Path(name));
        Click("LoadFromFile");
        ASSERT_TRUE(PumpUntil([&] { return Idle() && m_frame->OpenedConfigFile().has_value(); })) << LogText();
    }
    void Save(const std::string& name)
    {
        m_dialogs.QueueAnswer(m_files.Path(name));
        Click("SaveToFile");
        ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(m_files.Path(name)); })) << LogText();
    }
    std::string Bytes(const std::string& name)
    {
        std::ifstream in(m_files.Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    LoadedFile Loaded(const std::string& name)
    {
        return ReadLoadedFile(m_files.Path(name), ReadConfigFile(m_files.Path(name)).value_or(""));
    }

    TempFolder m_files{"dtu-offline-files"};
};

TEST_P(OfflineFileTest, AnUneditedFileIsSavedByteForByteWithNoDevice)
{
    // Closed port: the file buttons work, and saving before a file is open says how.
    ASSERT_FALSE(m_frame->Port().IsOpen());
    Click("SaveToFile");
    ASSERT_TRUE(PumpUntil([&] { return LogText().find(GetLangText("OpenFile", "NoFile")) != std::string::npos; }));

    Open("unit.cfg");
    // The form follows the file's device type, as after a read.
    EXPECT_EQ(Find("Access Point Name")->GetText(), "cmnet.site");
    EXPECT_TRUE(WidgetOf("Zigbee")->isVisible());
    EXPECT_FALSE(WidgetOf("Lora")->isVisible());
    ShowPage("Zigbee");

    Save("copy.cfg");
    EXPECT_EQ(Bytes("copy.cfg"), Bytes("unit.cfg"));
    struct stat st {};
    ASSERT_EQ(stat(m_files.Path("copy.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_P(OfflineFileTest, EditedValuesReadBackAndTheRestStays)
{
    Open("unit.cfg");
    ShowPage("Wireless");
    Type("Access Point Name", "site-b.apn");
    ShowPage("Zigbee");
    Choose("ZigBee_RFchannel", 3);
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));

    Save("edited.cfg");
    const LoadedFile before = Loaded("unit.cfg");
    const LoadedFile after = Loaded("edited.cfg");
    ASSERT_TRUE(after.read.Complete());
    EXPECT_EQ(after.rows, before.rows);
    for (const auto& [name, row] : before.table) {
        SCOPED_TRACE(name);
        const std::string& value = after.table.FindParameter(name)->value;
        if (name == "Access Point Name") EXPECT_EQ(value, "site-b.apn");
        else if (name == "ZigBee_RFchannel") EXPECT_EQ(value, "14");
        else EXPECT_EQ(value, row.value);
    }
    // Saved, the form holds no edit; the next one is asked about before the port opens.
    EXPECT_TRUE(m_frame->MayDiscardEdits());
    ShowPage("Wireless");
    Type("Access Point Name", "site-c.apn");
    const std::size_t asked = m_dialogs.GetQuestions().size();
    Click("Open");  // answered no: the port stays closed, the edit stays
    ASSERT_TRUE(PumpUntil([&] { return m_dialogs.GetQuestions().size() > asked; }));
    EXPECT_EQ(m_dialogs.GetQuestions().back().text, FillPlace(GetLangText("Confirm", "DiscardFileOne"), "count", "1"));
    EXPECT_FALSE(m_frame->Port().IsOpen());
    EXPECT_EQ(Find("Access Point Name")->GetText(), "site-c.apn");
}

INSTANTIATE_TEST_SUITE_P(Languages, OfflineFileTest, ::testing::Values(kEnglish, kChinese), LanguageTag);

}  // namespace
