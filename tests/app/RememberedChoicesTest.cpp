// The window program's memory in config.ini: the window's place and size, and the port, baud
// rate and format last opened, across runs of the frame.
#include "FrameFixture.h"

#include "app/WindowPlacement.h"
#include "app/settings/Profile.h"

namespace {

class RememberedChoicesTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_remembersChoices = true;
    }
    // One run: the frame created and placed as start-up does, `during` run, the frame gone.
    void Run(const std::function<void()>& during)
    {
        CreateFrame(false);
        m_frame->PlaceWindow();
        m_frame->ShowWindow(true);
        Pump(std::chrono::milliseconds(20));  // a maximise that placing posted
        during();
        m_frame->SaveWindowPlacement();
        m_loop.PostQuit(0);
        m_loop.DrainOnce();
        m_frame.reset();
        m_loop.Reset();
    }
    std::string Stored(const char* key) { return ProfileReadString("Set", key, "", 200, m_folder.Path("config.ini")); }
    static std::string Text(const RECT& r) { return FormatGeometry(r); }
};

TEST_F(RememberedChoicesTest, TheWindowComesBackWhereItWasLeftAndOnTheScreen)
{
    Run([&] {
        // The first run: in the middle of the screen, at the skin's size.
        EXPECT_EQ(Text(m_frame->GetWindowRect()), "260,140,1400,800");
        m_frame->MoveWindow(100, 50, 1200, 700);
    });
    EXPECT_EQ(Stored("WindowGeometry"), "100,50,1200,700");
    EXPECT_EQ(Stored("WindowMaximized"), "0");

    Run([&] {
        EXPECT_EQ(Text(m_frame->GetWindowRect()), "100,50,1200,700");
        m_frame->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    });
    EXPECT_EQ(Stored("WindowGeometry"), "100,50,1200,700") << "the place it is restored to";
    EXPECT_EQ(Stored("WindowMaximized"), "1");

    Run([&] {
        EXPECT_TRUE(m_frame->IsZoomed());
        EXPECT_FALSE(Find("maxbtn")->IsShown());
        m_frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_EQ(Text(m_frame->GetWindowRect()), "100,50,1200,700");
    });

    // A smaller screen now: the window fits on it.
    m_host.SetWorkArea(RECT{0, 32, 1024, 600});
    Run([&] { EXPECT_EQ(Text(m_frame->GetWindowRect()), "0,32,1024,568"); });

    // Junk in config.ini: centred, as the first time.
    m_host.SetWorkArea(RECT{0, 0, 1920, 1080});
    m_folder.Write("config.ini", "[Set]\nWindowGeometry=wide\n");
    Run([&] { EXPECT_EQ(Text(m_frame->GetWindowRect()), "260,140,1400,800"); });
}

TEST_F(RememberedChoicesTest, ThePortOpenedLastIsChosenAgainByItsPathAndAGoneOneFallsBack)
{
    StartDevice();
    const std::string device = m_device->SlavePath();
    Run([&] {
        ASSERT_TRUE(Combo("BaudRate1")->SelectItem(7));  // 115200
        ASSERT_TRUE(Combo("Checkcode")->SelectItem(1));  // 8E1
        Combo("SerialPort")->SelectItem(0);
        Click("Open");
        ASSERT_TRUE(m_frame->Port().IsOpen()) << LogText();
        Click("Open");
    });
    EXPECT_EQ(Stored("Port"), device);
    EXPECT_EQ(Stored("BaudRate"), "115200");
    EXPECT_EQ(Stored("Format"), "8E1");

    // Another port listed before it now: the remembered one is still the one chosen.
    TempFolder other("dtu-other-port");
    ASSERT_TRUE(other.ok());
    const std::string first = other.Write("ttyUSB0", "");
    setenv("DTU_EXTRA_PORTS", (first + ":" + device).c_str(), 1);
    Run([&] {
        EXPECT_NE(Combo("SerialPort")->GetText().find(device), std::string::npos) << Combo("SerialPort")->GetText();
        EXPECT_EQ(Combo("BaudRate1")->GetText(), "115200");
        EXPECT_EQ(Combo("Checkcode")->GetText(), "8E1");
    });

    // The remembered port is gone: the first one listed, without a word.
    setenv("DTU_EXTRA_PORTS", first.c_str(), 1);
    Run([&] {
        EXPECT_EQ(Combo("SerialPort")->GetCurSel(), 0);
        EXPECT_EQ(LogText(), "");
        EXPECT_TRUE(m_dialogs.GetBoxes().empty());
    });
}

// dtucfg and the frame's tests leave config.ini alone.
TEST_F(FrameFixture, WithoutMemoryTheWindowIsCentredAndNothingIsStored)
{
    m_folder.Write("config.ini", "[Set]\nWindowGeometry=10,10,800,600\nBaudRate=115200\n");
    CreateFrame(false);
    m_frame->PlaceWindow();
    EXPECT_EQ(m_frame->GetWindowRect().left, 260);
    EXPECT_EQ(Combo("BaudRate1")->GetText(), "9600");
    m_frame->SaveWindowPlacement();
    EXPECT_EQ(ReadWholeFile(m_folder.Path("config.ini")), "[Set]\nWindowGeometry=10,10,800,600\nBaudRate=115200\n");
}

}  // namespace
