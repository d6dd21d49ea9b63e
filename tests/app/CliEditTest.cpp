// dtucfg edit: a .cfg file with new values, no device: the values go where a load reads them,
// every other byte stays, and anything the window's rules refuse leaves the file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "params/ConfigFile.h"
#include "tests/app/CliRun.h"
#include "tests/support/TempFolder.h"
#include "tools/sim/SimConsole.h"

namespace {

// The file's lines as they stand on disk (each ends in CR CR LF).
std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', from)) {
        lines.push_back(bytes.substr(from, at + 1 - from));
        from = at + 1;
    }
    lines.push_back(bytes.substr(from));
    return lines;
}

class CliEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.ok());
        SimOptions options;
        options.initialValues = {{"LORA ID", "4711"}, {"Access Point Name", "cmnet.site"}};
        m_file = m_folder.Path("unit.cfg");
        ASSERT_TRUE(WriteConfigFile(m_file, CSimConsole(options, CSimConsole::Clock::now()).ShowReply()));
        m_bytes = ReadFile(m_file);
    }

    TempFolder m_folder{"dtucfg-edit"};
    std::string m_file;
    std::string m_bytes;
};

TEST_F(CliEditTest, TheValuesGoInPlaceAndEveryOtherByteStays)
{
    const std::string out = m_folder.Path("out.cfg");
    const RunResult r = RunCli("edit " + m_file + " 'LORA ID=1024' 'Access Point Name=site-b.apn' -o " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(m_file), m_bytes);  // -o: the file edited stays

    const std::vector<std::string> before = Lines(m_bytes);
    const std::vector<std::string> after = Lines(ReadFile(out));
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        ++changed;
        EXPECT_TRUE(after[i] == "LORA ID: 1024\r\r\n" || after[i] == "Access Point Name: site-b.apn\r\r\n")
            << before[i] << " -> " << after[i];
    }
    EXPECT_EQ(changed, 2);
    const RunResult dump = RunCli("dump " + out);
    EXPECT_NE(dump.out.find("LORA ID=1024\n"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("Access Point Name=site-b.apn\n"), std::string::npos) << dump.out;
    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Without -o the file itself; a value it holds already gives it back byte for byte; "-o -"
    // puts the file on standard output.
    ASSERT_EQ(RunCli("edit " + m_file + " 'LORA ID=4711'").status, 0);
    EXPECT_EQ(ReadFile(m_file), m_bytes);
    const RunResult piped = RunCli("edit " + m_file + " 'LORA ID=1024' 'Access Point Name=site-b.apn' -o -");
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, ReadFile(out));
}

TEST_F(CliEditTest, WhatTheRulesRefuseEndsWithStatusTwoAndWritesNothing)
{
    const std::string empty = m_folder.Path("empty.cfg");
    ASSERT_TRUE(WriteConfigFile(empty, "no configuration here\r\n"));
    struct Case {
        std::string arguments;
        const char* message;
    };
    const Case cases[] = {
        {"edit " + m_file + " 'Nope=1'", "no parameter \"Nope\""},
        {"edit " + m_file + " LORA", "edit takes NAME=VALUE, not \"LORA\""},
        {"edit " + m_file, "at least one"},
        {"edit " + m_file + " 'Serial Baudrate=1234'", "\"Serial Baudrate\" takes"},
        // A LoRa unit has no ZigBee page.
        {"edit " + m_file + " 'ZigBee_RFchannel=14'", "not offered for this device"},
        {"edit " + m_file + " 'LORA ID=1024' 'Serial Baudrate=1234'", "was not written"},
        {"edit " + m_folder.Path("missing.cfg") + " 'LORA ID=1'", "cannot read"},
        {"edit " + empty + " 'LORA ID=1'", "holds no configuration"},
        {"show -o " + m_folder.Path("x.cfg"), "--output goes with edit only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const RunResult r = RunCli(c.arguments);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(m_file), m_bytes);
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("x.cfg")));
}

}  // namespace
