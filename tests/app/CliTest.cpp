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

#include "tools/sim/SimDevice.h"

namespace {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A capture file of this run alone: the cases run as parallel processes that share the temp folder.
struct CaptureFile {
    CaptureFile()
    {
        std::string pattern = testing::TempDir() + "dtucfg-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            close(fd);
            path = pattern;
        }
    }
    ~CaptureFile()
    {
        if (!path.empty()) unlink(path.c_str());
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;
    std::string path;
};

// Runs build/dtucfg with the arguments (no shell quoting needed: paths and plain words).
RunResult RunCli(const std::string& args)
{
    RunResult result;
    const CaptureFile out;
    const CaptureFile err;
    EXPECT_FALSE(out.path.empty() || err.path.empty()) << "no capture file in " << testing::TempDir();
    if (out.path.empty() || err.path.empty()) return result;
    unsetenv("DTU_EXTRA_PORTS");
    const std::string command = std::string(DTU_BUILD_DIR) + "/dtucfg " + args + " >" + out.path + " 2>" + err.path;
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFile(out.path);
    result.err = ReadFile(err.path);
    return result;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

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

TEST_F(CliTest, ShowPrintsTheDeviceValuesInTableOrderWhicheverWayItLogsIn)
{
    for (double promptSeconds : {3.0, 0.0}) {  // by the start-up prompt; by the escape
        SCOPED_TRACE(promptSeconds);
        SimOptions options;
        options.promptSeconds = promptSeconds;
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
        EXPECT_TRUE(m_device->WaitForTranscript("AT+SHOW", std::chrono::seconds(1)));
    }
}

TEST_F(CliTest, QueriesPrintTheAnswerAndAnErrorAnswerFails)
{
    SimOptions options;
    options.errorFor = {"AT+BOGUS"};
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
        {"--port /dev/dtu-no-such-port show", 1, "cannot open the serial port /dev/dtu-no-such-port"},
        {"--timeout 1 --port " + silent + " show", 1, "no login"},
        {"--port " + silent + " --baud 12345 show", 1, "no baud rate 12345"},
        {"shwo", 2, "unknown command shwo"},
        {"raw at+ver", 2, "AT+"},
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

}  // namespace
