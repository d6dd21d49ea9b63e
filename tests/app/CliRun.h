// Runs build/dtucfg and captures what it prints.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/TestDataHome.h"
#include <sstream>
#include <string>
#include <vector>

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadFile(const std::string& path)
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

// Runs build/dtucfg (or another copy of it) with the arguments (no shell quoting needed: paths
// and plain words). `env` is put before the command ("NAME=value ..."); DTU_EXTRA_PORTS is unset
// unless it sets it.
inline RunResult RunCli(const std::string& args, const std::string& env = "",
                        const std::string& program = std::string(DTU_BUILD_DIR) + "/dtucfg")
{
    RunResult result;
    const CaptureFile out;
    const CaptureFile err;
    EXPECT_FALSE(out.path.empty() || err.path.empty()) << "no capture file in " << testing::TempDir();
    if (out.path.empty() || err.path.empty()) return result;
    unsetenv("DTU_EXTRA_PORTS");
    const std::string command =
        env + (env.empty() ? "" : " ") + program + " " + args + " >" + out.path + " 2>" + err.path;
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFile(out.path);
    result.err = ReadFile(err.path);
    return result;
}

// Runs a bash command line as it stands (it may redirect stdout itself, "dtucfg ... >/dev/full"),
// with DTU_EXTRA_PORTS unset; what it leaves on stdout and stderr is captured.
inline RunResult RunShell(const std::string& line)
{
    RunResult result;
    const CaptureFile out;
    const CaptureFile err;
    const CaptureFile script;
    EXPECT_FALSE(out.path.empty() || err.path.empty() || script.path.empty())
        << "no capture file in " << testing::TempDir();
    if (out.path.empty() || err.path.empty() || script.path.empty()) return result;
    std::ofstream(script.path) << line << "\n";
    unsetenv("DTU_EXTRA_PORTS");
    const std::string command = "bash " + script.path + " >" + out.path + " 2>" + err.path;
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    result.out = ReadFile(out.path);
    result.err = ReadFile(err.path);
    return result;
}

// The text's lines without their line ends.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
