// The command-line program end to end, against the simulated device on a pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/CliRun.h"
#include "tests/support/TempFolder.h"
#include "tools/sim/SimDevice.h"

namespace {

class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(std::string(DTU_BUILD_DIR) + "/dtucfg")) << "build the dtucfg target";
    }
    std::string StartDevice(SimOptions options)
    {
        m_device = std::make_unique<CSimDevice>(std::move(options));
        std::string error;
        EXPECT_TRUE(m_device->Start(&error)) << error;
        return m_device->SlavePath();
    }
    std::unique_ptr<CSimDevice> m_device;
};

TEST_F(CliTest, ShowPrintsTheDeviceValuesInTableOrder)
{
    SimOptions options;
    options.promptSeconds = 0;
    options.initialValues = {{"LORA ID", "4711"}, {"Access Point Name", "internet.example"}};
    const std::string port = StartDevice(options);

    const RunResult r = RunCli("--lang 0 --port " + port + " show");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "LORA ID=4711"), lines.end()) << r.out;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Access Point Name=internet.example"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Device Type=6350-L"), lines.end());
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    for (const std::string& line : lines) EXPECT_NE(line.find('='), std::string::npos) << line;
    EXPECT_EQ(m_device->Transcript(), (std::vector<std::string>{"+++", "AT+SHOW", "at+quit"}));
}

// The way in is the device's own answer: the escape for a running device, the key for one in
// its start-up window, whichever way is forced; each run ends with the logout.
TEST_F(CliTest, LogsInTheWayTheDeviceAnswersAndLogsOutAtTheEnd)
{
    struct Case {
        double promptSeconds;
        std::string login;
        std::string way;
    };
    const Case cases[] = {
        {0.0, "", "+++"},
        {5.0, "", "s"},
        {0.0, "--login escape", "+++"},
        {5.0, "--login prompt", "s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.promptSeconds) + " " + c.login);
        SimOptions options;
        options.promptSeconds = c.promptSeconds;
        const std::string port = StartDevice(options);
        const RunResult r = RunCli(c.login + " --port " + port + " ver");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(m_device->Transcript(), (std::vector<std::string>{c.way, "At+VER", "at+quit"}));
        EXPECT_FALSE(m_device->InSettingMode());
    }
}

// A device that ignores the escape while in setting mode: each run must find it as the first
// did, and a run after --stay finds it still in setting mode and goes on.
TEST_F(CliTest, StayLeavesTheDeviceInAndTheNextRunProceeds)
{
    SimOptions options;
    options.promptSeconds = 0;
    options.escapeInSetting = false;
    const std::string port = StartDevice(options);

    ASSERT_EQ(RunCli("--port " + port + " ver").status, 0);
    const RunResult second = RunCli("--port " + port + " --stay ver");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(m_device->InSettingMode());
    const RunResult third = RunCli("--port " + port + " csq");
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_NE(third.out.find("+CSQ:"), std::string::npos) << third.out;
    EXPECT_FALSE(m_device->InSettingMode());
    // The third run's escape went unanswered; the query showed the setting mode.
    EXPECT_EQ(m_device->Transcript(),
              (std::vector<std::string>{"+++", "At+VER", "at+quit", "+++", "At+VER", "At+VER", "At+CSQ", "at+quit"}));
}

TEST_F(CliTest, QueriesPrintTheAnswerAndAnErrorAnswerFails)
{
    SimOptions options;
    options.errorFor = {"AT+BOGUS"};
    // The first signal query is refused: the run waits for the retry that the refusal queues.
    options.csqErrorOnce = true;
    const std::string port = StartDevice(options);
    struct Case {
        std::string args;
        int status;
        std::string answer;
    };
    const Case cases[] = {
        {"ver", 0, "Software Version:"},
        {"csq", 0, "+CSQ:"},
        {"netmode", 0, "+FINDNETMODE: 2"},
        {"raw AT+BOGUS", 1, "ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = RunCli("--port " + port + " " + c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find(c.answer), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.status == 0 ? "OK" : "ERROR"), std::string::npos) << r.out;
    }
}

// Passwords stay off the terminal: in a raw answer by the reply's labels, and in the log of
// a secret write however its command is spaced or cased.
TEST_F(CliTest, RawAnswersAndTheLogMaskPasswordsUnlessAskedFor)
{
    SimOptions options;
    options.promptSeconds = 0;
    options.initialValues = {{"Password", "Qx7Vw9Kz"}, {"DTU SMS configure password", "Jm4Tn8Rp"}};
    const std::string port = StartDevice(options);
    struct Case {
        std::string args;
        std::vector<std::string> hidden;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"raw AT+SHOW", {"Qx7Vw9Kz", "Jm4Tn8Rp"}, {"PPP Authentication Password: ******", "Access Point Name:"}},
        {"--show-secrets raw AT+SHOW", {}, {"PPP Authentication Password: Qx7Vw9Kz", "Jm4Tn8Rp"}},
        {"--verbose raw \"AT+PASSWORD =Bz5Kq2Lw\"", {"Bz5Kq2Lw"}, {"AT+PASSWORD =******"}},
        {"--verbose raw \"AT+ smscpw\t= Hd3Xc6Fv\"", {"Hd3Xc6Fv"}, {"AT+ smscpw\t=******"}},
        {"--json raw \"AT+PASSWORD = Wr6Yp3Nd\"", {"Wr6Yp3Nd"}, {"\"command\": \"AT+PASSWORD =******\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = RunCli("--port " + port + " " + c.args);
        for (const std::string& secret : c.hidden) {
            EXPECT_EQ(r.out.find(secret), std::string::npos) << r.out;
            EXPECT_EQ(r.err.find(secret), std::string::npos) << r.err;
        }
        for (const std::string& text : c.shown)
            EXPECT_NE((r.out + r.err).find(text), std::string::npos) << r.out << r.err;
    }
}

TEST_F(CliTest, FailuresSayWhatWentWrong)
{
    // A terminal that nobody answers.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string silent = ptsname(master);

    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"--port /dev/dtu-no-such-port show", 3, "cannot open the serial port /dev/dtu-no-such-port"},
        {"--timeout 1 --port " + silent + " show", 3, "no login"},
        {"--timeout 1 --login prompt --port " + silent + " show", 3, "no login"},
        {"--port " + silent + " --baud 12345 show", 2, "no baud rate 12345"},
        {"shwo", 2, "unknown command 'shwo'"},
        {"raw at+ver", 2, "AT+"},
        {"--login twice ver", 2, "--login takes auto, prompt or escape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    close(master);
}

// Random bytes at the line's speed (a device at another baud rate): no login and no answer, and
// the message says what to check, in the run's language.
TEST_F(CliTest, GarbageOnTheLineIsNoDevice)
{
    SimOptions options;
    options.baud = 9600;
    options.babbleBytesPerSecond = 960;
    const std::string port = StartDevice(options);
    const std::string english = "the device does not answer in its protocol (check the baud rate)";
    const std::pair<std::string, std::string> cases[] = {
        {"--lang 0 --port " + port + " ver", english},
        {"--lang 1 --port " + port + " show", "设备未按其协议应答（请检查波特率）"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args);
        const RunResult r = RunCli(args);
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// The device goes away in the middle of the configuration's answer: the run ends at once, with
// the loss as its cause, not after the answer's time-out.
TEST_F(CliTest, LostPortEndsTheRunAtOnce)
{
    SimOptions options;
    options.promptSeconds = 0;
    options.hangupAfterBytes = 2000;
    const std::string port = StartDevice(options);
    const RunResult r = RunCli("--port " + port + " show");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("the device went away"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// A copy of the program beside a skin that lacks one control: the failure names that control.
TEST_F(CliTest, MissingFormControlIsNamedAsTheCause)
{
    struct Case {
        std::string control;
        std::string args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"Open", "show", 2, "the form has no control \"Open\""},
        {"Load", "show", 2, "the form has no control \"Load\""},
        {"Load", "ver", 0, ""},  // the login does not need the "Read" button
        {"Login", "--login escape ver", 3, "no control \"Login\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control + ": " + c.args);
        TempFolder folder("dtucfg-skin");
        ASSERT_TRUE(folder.ok());
        std::filesystem::copy(std::string(DTU_BUILD_DIR) + "/dtucfg", folder.Path("dtucfg"));
        std::filesystem::copy(std::string(DTU_BUILD_DIR) + "/skin", folder.Path("skin"),
                              std::filesystem::copy_options::recursive);
        const std::string skinXml = folder.Path("skin/ConifgENRes/skin.xml");
        std::string skin = ReadFile(skinXml);
        const std::size_t at = skin.find("<Button name=\"" + c.control + "\"");
        ASSERT_NE(at, std::string::npos);
        skin.erase(at, skin.find("/>", at) + 2 - at);
        folder.Write("skin/ConifgENRes/skin.xml", skin);

        SimOptions options;
        options.promptSeconds = 0;
        const std::string port = StartDevice(options);
        const RunResult r = RunCli("--lang 0 --timeout 5 --port " + port + " " + c.args, "", folder.Path("dtucfg"));
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.message.empty()) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
    }
}

}  // namespace
