// Why a port could not be opened, in the log pane's words in both languages, and on the way
// from the Open button.
#include "app/OpenFailureText.h"

#include "tests/app/FrameFixture.h"
#include "tests/link/PtyPair.h"

#include <sys/file.h>

namespace {

TEST(OpenFailureText, SaysWhatStandsInTheWayInBothLanguages)
{
    struct Case {
        PortOpenProblem problem;
        std::vector<std::string> english;  // pieces the text holds
        std::vector<std::string> chinese;
    };
    // Sets just the kind and the path; the cases below fill in further fields where the text
    // depends on them.
    auto problem = [](PortOpenProblem::Kind kind) {
        PortOpenProblem p;
        p.kind = kind;
        p.path = "/dev/ttyUSB0";
        return p;
    };
    PortOpenProblem noAccess = problem(PortOpenProblem::NoPermission);
    noAccess.group = "dialout";
    // A copy that keeps the group name, so the new-login flag alone accounts for the different
    // advice.
    PortOpenProblem relogin = noAccess;
    relogin.groupNeedsNewLogin = true;
    PortOpenProblem held = problem(PortOpenProblem::Busy);
    held.holders = {"minicom (pid 100)", "screen (pid 7)"};
    PortOpenProblem modemManager = problem(PortOpenProblem::Busy);
    modemManager.modemManager = true;
    PortOpenProblem leftBehind = problem(PortOpenProblem::Busy);
    leftBehind.holders = {"socat (pid 12)"};
    // Both a holder and a killed run are given. The text must blame pid 4711 for the state of the
    // port and name socat as the program that has to close it.
    leftBehind.leftBy = 4711;

    // The same kind gives different advice depending on what is known. NoPermission names the
    // group and the usermod command when a group is set, otherwise it asks for read and write
    // access. Busy lists the holders, or speaks of another program when there are none.
    const Case cases[] = {
        {problem(PortOpenProblem::Missing), {"/dev/ttyUSB0"}, {"/dev/ttyUSB0", "不存在"}},
        {noAccess,
         {"/dev/ttyUSB0", "group dialout", "sudo usermod -aG dialout $USER", "log out"},
         {"/dev/ttyUSB0", "dialout", "sudo usermod -aG dialout $USER"}},
        {relogin, {"joined the group dialout", "log out and in again"}, {"dialout", "重新登录"}},
        {problem(PortOpenProblem::NoPermission), {"ask for read and write access"}, {"读写权限"}},
        {held, {"/dev/ttyUSB0 is in use by minicom (pid 100), screen (pid 7)"}, {"minicom (pid 100), screen (pid 7)"}},
        {problem(PortOpenProblem::Busy), {"in use by another program"}, {"其他程序"}},
        {modemManager, {"ModemManager", "dtucfg --port /dev/ttyUSB0 udev-rule"}, {"ModemManager", "udev-rule"}},
        {problem(PortOpenProblem::NotATerminal), {"/dev/ttyUSB0 is not a serial port"}, {"/dev/ttyUSB0 不是串口"}},
        // Not socat's doing: a killed run of ours set the mode, socat only keeps it alive.
        {leftBehind,
         {"a run of this tool that was killed (pid 4711)", "when socat (pid 12) closes"},
         {"4711", "socat"}},
    };
    for (int language : {0, 1}) {
        // The settings are loaded before the language is chosen, in this order for each round: 0
        // checks the English pieces and 1 the Chinese ones.
        LoadSettingsFrom(DTU_BUILD_DIR "/");
        UseLanguageValue(language);
        for (const Case& c : cases) {
            const std::string text = OpenFailureText(c.problem);
            SCOPED_TRACE(text);
            // An opening brace in the finished text would mean that a placeholder was not
            // replaced.
            EXPECT_EQ(text.find('{'), std::string::npos) << "a place left unfilled";
            for (const std::string& piece : language == 0 ? c.english : c.chinese)
                EXPECT_NE(text.find(piece), std::string::npos) << piece;
        }
        // An unknown problem gives an empty text rather than a guess.
        EXPECT_EQ(OpenFailureText(problem(PortOpenProblem::Unknown)), "");
    }
    // Loads the settings again, since the loop ends with Chinese selected and later tests share
    // the process.
    LoadSettingsFrom(DTU_BUILD_DIR "/");
}

class OpenFailureLogTest : public FrameFixture {};

TEST_F(OpenFailureLogTest, OpenOfABusyPortSaysSoInTheLog)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    const int other = ::open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    // A flock lock belongs to the open file description, so the frame's own open of the same path
    // conflicts with it even inside one process. LOCK_NB makes a failure show at once instead of
    // blocking the test.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);  // as another copy of the tool holds it
    // Set before the frame is created, so the port is there when the first entry is selected
    // below.
    setenv("DTU_EXTRA_PORTS", pty.slavePath.c_str(), 1);
    CreateFrame(false);
    Combo("SerialPort")->SelectItem(0);
    Click("Open");
    EXPECT_FALSE(m_frame->Port().IsOpen());
    const std::string log = LogText();
    const std::size_t error = log.find(GetLangText("OnStartCom", "OpenError", "\r\n"));
    ASSERT_NE(error, std::string::npos) << log;
    // The search starts at the error heading, so the reason has to come after it in the log.
    EXPECT_NE(log.find(pty.slavePath + " is in use by another program.\r\n", error), std::string::npos) << log;
    ::close(other);
}

// A file that is no terminal is no port: the open fails and the log says so, no box about line
// settings is shown.
TEST_F(OpenFailureLogTest, OpenOfAFileThatIsNoTerminalSaysItIsNoSerialPort)
{
    // /dev/null can be opened for reading and writing but is no terminal, so the refusal must come
    // from the check for a serial port and not from the open itself.
    setenv("DTU_EXTRA_PORTS", "/dev/null", 1);
    CreateFrame(false);
    Combo("SerialPort")->SelectItem(0);
    Click("Open");
    EXPECT_FALSE(m_frame->Port().IsOpen());
    const std::string log = LogText();
    const std::size_t error = log.find(GetLangText("OnStartCom", "OpenError", "\r\n"));
    ASSERT_NE(error, std::string::npos) << log;
    EXPECT_NE(log.find("/dev/null is not a serial port", error), std::string::npos) << log;
    // The log must not mention the line settings call either, since the reason above already
    // explains the failure.
    EXPECT_EQ(log.find("GetCommState"), std::string::npos) << log;
}

}  // namespace
