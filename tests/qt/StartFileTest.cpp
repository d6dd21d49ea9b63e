// "dtu-config FILE.cfg": the window program's start-up with a configuration file named on its
// command line opens the file into the form once the window is shown, with no device, as "Load
// file" opens one with the port closed; a file that cannot be read is named in the log.
#include "app/WinMain.h"
#include "form/TabTable.h"
#include "params/ConfigFile.h"
#include "qt/StartFile.h"
#include "tests/qt/WindowFixture.h"
#include "tools/sim/SimConsole.h"

#include <QStringList>

namespace {

TEST(StartFile, TheFileIsTheFirstArgumentThatIsNoOption)
{
    const struct {
        QStringList arguments;
        std::string file;
    } cases[] = {
        {{"dtu-config"}, ""},
        {{"dtu-config", "unit.cfg"}, "unit.cfg"},
        {{"dtu-config", "--unknown", "/site/unit.cfg", "other.cfg"}, "/site/unit.cfg"},
        {{"dtu-config", "--", "-unit.cfg"}, "-unit.cfg"},
        {{"dtu-config", "--"}, ""},
        {{"dtu-config", QString::fromUtf8("现场.cfg")}, "现场.cfg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(StartFileArgument(c.arguments), c.file);
        StartOptions options;
        OpenStartFile(options, c.arguments);
        EXPECT_EQ(static_cast<bool>(options.onShown), !c.file.empty());
    }
}

class StartFileTest : public ::testing::Test, protected QtWindowFixture {
protected:
    StartFileTest() : QtWindowFixture("dtu-startfile") {}
    void SetUp() override { OpenWindow({.language = 0}); }
    void TearDown() override
    {
        CMessageLoop::Default().Reset();
        CloseWindow();
    }

    // The program's start-up with these arguments, until the shown window's log holds `logged`;
    // `look` sees the window then.
    void Start(const QStringList& arguments, const std::string& logged,
               const std::function<void(CK7T40FrameWnd&)>& look)
    {
        StartOptions options;
        options.language = 0;
        options.machinePorts = false;
        OpenStartFile(options, arguments);
        ASSERT_TRUE(options.onShown);
        CK7T40FrameWnd* frame = nullptr;
        const auto open = options.onShown;
        options.onShown = [&](CK7T40FrameWnd& shown) {
            frame = &shown;
            open(shown);
        };
        options.runLoop = [&] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            auto log = [&] { return frame->PaintManager().FindControl("richedit")->GetText(); };
            while (log().find(logged) == std::string::npos && std::chrono::steady_clock::now() < end) {
                CMessageLoop::Default().DrainOnce();
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            EXPECT_NE(log().find(logged), std::string::npos) << log();
            look(*frame);
            return 0;
        };
        EXPECT_EQ(WinMain(options), 0);
        ASSERT_NE(frame, nullptr);
        m_folder.LoadSettingsFromHere();
    }
};

TEST_F(StartFileTest, TheNamedFileIsInTheFormOnceTheWindowShows)
{
    SimOptions device;
    device.deviceType = "6350-Z";
    device.initialValues = {{"Access Point Name", "cmnet.site"}};
    const std::string path = m_folder.Path("unit.cfg");
    ASSERT_TRUE(WriteConfigFile(path, CSimConsole(device, CSimConsole::Clock::now()).ShowReply()));

    Start({"dtu-config", QString::fromStdString(path)}, path, [&](CK7T40FrameWnd& frame) {
        EXPECT_FALSE(frame.Port().IsOpen());
        ASSERT_TRUE(frame.OpenedConfigFile().has_value());
        EXPECT_EQ(frame.OpenedConfigFile()->path, path);
        EXPECT_EQ(frame.PaintManager().FindControl("Access Point Name")->GetText(), "cmnet.site");
        // The form follows the file's device type, as after a read.
        EXPECT_TRUE(frame.Tabs()[TAB_ZIGBEE].available);
        EXPECT_FALSE(frame.Tabs()[TAB_LORA].available);
    });
}

TEST_F(StartFileTest, AFileThatCannotBeReadIsNamedInTheLog)
{
    const std::string path = m_folder.Path("missing.cfg");
    std::string text = GetLangText("OpenFile", "ReadError");
    text.replace(text.find("%s"), 2, path);
    Start({"dtu-config", QString::fromStdString(path)}, text,
          [&](CK7T40FrameWnd& frame) { EXPECT_FALSE(frame.OpenedConfigFile().has_value()); });
}

}  // namespace
