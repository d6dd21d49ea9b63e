// A session's log saved through the pane's menu: what the pane shows, secrets masked, with time
// stamps once they are switched on (and kept on in config.ini).
#include "FrameFixture.h"

#include <regex>

#include "app/settings/Profile.h"
#include "tests/support/TempFolder.h"

namespace {

class LogSaveTest : public FrameFixture {
protected:
    void ReadAndWriteASecret()
    {
        SimOptions options;
        options.rfModel = "BG36";  // a module whose PPP user and password are shown
        options.initialValues = {{"Password", "pppSecret1"}, {"Sms Daemon Password", "smsSecret2"}};
        StartDevice(options);
        CreateFrame();
        OpenAndLogIn();
        ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
        Click("Load");
        ASSERT_TRUE(PumpUntil([&] { return !Find("Load")->IsEnabled(); }));
        ASSERT_TRUE(PumpUntil([&] { return Idle(); }, std::chrono::seconds(30))) << LogText();
        auto* password = dynamic_cast<CEditUI*>(Find("Password"));
        ASSERT_NE(password, nullptr);
        Click("Wireless");
        ASSERT_TRUE(PumpUntil([&] { return password->IsVisible(); }));
        password->UserEdit("newSecret3");
        Click("Save");
        ASSERT_TRUE(PumpUntil([&] { return m_device->Value("Password") == "newSecret3" && Idle(); })) << LogText();
    }
    bool Idle() { return Find("Load")->IsEnabled() && m_frame->Jobs().size() == 0; }

    // Saves the log through the pane's menu into the folder; the file's text.
    std::string SaveLog(const std::string& name)
    {
        m_dialogs.QueueAnswer(m_logs.Path(name));
        Find("richedit")->UserMenuSelect("saveas");
        return ReadWholeFile(m_logs.Path(name));
    }

    TempFolder m_logs{"dtu-logs"};
};

TEST_F(LogSaveTest, TheSavedLogIsThePanesTextWithSecretsMasked)
{
    ASSERT_TRUE(m_logs.ok());
    ReadAndWriteASecret();
    if (HasFatalFailure()) return;

    const std::string plain = SaveLog("plain.log");
    ASSERT_FALSE(plain.empty());
    EXPECT_NE(plain.find("AT+SHOW"), std::string::npos);
    EXPECT_EQ(plain.find('\r'), std::string::npos);
    for (const char* secret : {"pppSecret1", "smsSecret2", "newSecret3"})
        EXPECT_EQ(plain.find(secret), std::string::npos) << secret << " in\n" << plain;
    EXPECT_NE(plain.find("******"), std::string::npos);
    EXPECT_TRUE(m_dialogs.GetBoxes().empty());
    // The dialog offers a log file with the time in its name.
    const auto shown = m_dialogs.GetShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::regex_match(shown.back().defaultName, std::regex(R"(dtu-log-\d{8}-\d{6}\.log)")))
        << shown.back().defaultName;

    // Stamps from now on, remembered.
    Find("richedit")->UserMenuSelect("timestamps");
    EXPECT_EQ(ProfileReadString("Set", "LogTimestamps", "", 20, m_folder.Path("config.ini")), "1");
    const auto& menu = Find("richedit")->GetMenu();
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_TRUE(menu[4].checked);
    Click("Operation");
    Click("CSQ");
    ASSERT_TRUE(PumpUntil([&] { return LogText().find("+CSQ:") != std::string::npos && Idle(); })) << LogText();
    const std::string stamped = SaveLog("stamped.log");
    EXPECT_EQ(stamped.substr(0, plain.size()), plain);
    EXPECT_TRUE(std::regex_search(stamped.substr(plain.size()), std::regex(R"(^\[\d\d:\d\d:\d\d\.\d{3}\] )")))
        << stamped.substr(plain.size());

    // A file that cannot be written says so and keeps nothing half-done.
    m_dialogs.QueueAnswer(m_logs.Path("missing/x.log"));
    Find("richedit")->UserMenuSelect("saveas");
    ASSERT_EQ(m_dialogs.GetBoxes().size(), 1u);
    EXPECT_NE(m_dialogs.GetBoxes()[0].text.find(GetLangText("LogPane", "SaveError")), std::string::npos);
}

// The Chinese window's box names the system's reason in Chinese too.
TEST_F(LogSaveTest, ALogThatCannotBeSavedSaysWhyInTheWindowsLanguage)
{
    m_folder.Write("config.ini", "[Set]\nLanguage=1\n");
    m_folder.LoadSettingsFromHere();
    CreateFrame(false);
    m_frame->AppendLog("hello\r\n");
    m_dialogs.QueueAnswer(m_logs.Path("missing/x.log"));
    Find("richedit")->UserMenuSelect("saveas");
    ASSERT_EQ(m_dialogs.GetBoxes().size(), 1u);
    const std::string text = m_dialogs.GetBoxes()[0].text;
    EXPECT_NE(text.find(GetLangText("LogPane", "SaveError") + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(m_logs.Path("missing") + ": 没有那个文件或目录"), std::string::npos) << text;
}

TEST_F(LogSaveTest, TimeStampsStayOnFromConfigIni)
{
    m_folder.Write("config.ini", "[Set]\nLogTimestamps=1\n");
    CreateFrame(false);
    m_frame->AppendLog("hello\r\n");
    EXPECT_TRUE(std::regex_match(LogText(), std::regex(R"(\[\d\d:\d\d:\d\d\.\d{3}\] hello\r\n)"))) << LogText();
    Find("richedit")->UserMenuSelect("clear");
    EXPECT_EQ(LogText(), "");
    Find("richedit")->UserMenuSelect("timestamps");
    EXPECT_EQ(ProfileReadString("Set", "LogTimestamps", "", 20, m_folder.Path("config.ini")), "0");
    m_frame->AppendLog("plain\r\n");
    EXPECT_EQ(LogText(), "plain\r\n");
}

}  // namespace
