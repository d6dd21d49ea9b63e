// dtucfg and a Chinese device: GBK values print as UTF-8 text, JSON holds the same text, what is
// no text or could drive the terminal is escaped, and printed values go back as the same bytes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "params/ConfigFile.h"
#include "tests/app/CliRun.h"
#include "tests/support/TempFolder.h"
#include "tools/sim/SimConsole.h"
#include "tools/sim/SimDevice.h"

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

const std::string kGbkHigh = "\xB8\xDF\xB5\xE7\xC6\xBD";   // 高电平
const std::string kGbkWater = "\xCB\xAE\xCE\xBB\xB8\xDF";  // 水位高
// The level texts are in use with digital input and the protocol on.
const Values kLevelTexts = {{"DIO1 workmode", "1"}, {"DIO1 protocol", "1"}};

bool HasLine(const std::string& text, const std::string& line)
{
    const std::vector<std::string> lines = Lines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Nothing but printable text and line ends: no escape sequence reaches the terminal.
bool IsTerminalSafe(const std::string& text)
{
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) return false;
    return true;
}

class CliTextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.ok()); }

    std::string StartDevice(Values values)
    {
        SimOptions options;
        options.promptSeconds = 0;
        options.initialValues = std::move(values);
        m_device = std::make_unique<CSimDevice>(std::move(options));
        std::string error;
        EXPECT_TRUE(m_device->Start(&error)) << error;
        return "--port " + m_device->SlavePath() + " ";
    }
    std::string File(const std::string& name, Values values)
    {
        SimOptions options;
        options.initialValues = std::move(values);
        const std::string path = m_folder.Path(name);
        EXPECT_TRUE(WriteConfigFile(path, CSimConsole(options, CSimConsole::Clock::now()).ShowReply()));
        return path;
    }
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> writes;
        for (const std::string& line : m_device->Transcript())
            if (line.find('=') != std::string::npos) writes.push_back(line);
        return writes;
    }

    TempFolder m_folder{"dtucfg-text"};
    std::unique_ptr<CSimDevice> m_device;
};

TEST_F(CliTextTest, AGbkFileDumpsAsUtf8AndJsonHoldsTheSameTextAndItLoadsBackUnchanged)
{
    const std::string gbkCenter = "\xD6\xD0\xD0\xC4\xBA\xC5\xC2\xEB";  // 中心号码
    Values values = kLevelTexts;
    values.insert(values.end(), {{"DIO1 high level information", kGbkHigh},
                                 {"Access Point Name", "a\xC6"},
                                 {"DIO1 query command", "\x1B]0;owned\x07"},
                                 {"Center call number", gbkCenter}});
    const std::string file = File("gbk.cfg", values);

    const RunResult dump = RunCli("dump " + file);
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_TRUE(HasLine(dump.out, "DIO1 high level information=高电平")) << dump.out;
    EXPECT_TRUE(HasLine(dump.out, "Center call number=中心号码")) << dump.out;
    EXPECT_TRUE(HasLine(dump.out, "Access Point Name=a\\xC6")) << dump.out;
    EXPECT_TRUE(HasLine(dump.out, "DIO1 query command=\\x1B]0;owned\\x07")) << dump.out;
    EXPECT_TRUE(IsTerminalSafe(dump.out));

    const RunResult json = RunCli("--json dump " + file);
    ASSERT_EQ(json.status, 0) << json.err;
    nlohmann::json object;
    ASSERT_NO_THROW(object = nlohmann::json::parse(json.out)) << json.out;  // strict UTF-8
    EXPECT_EQ(object["DIO1 high level information"], "高电平");
    EXPECT_EQ(object["Access Point Name"], "a\\xC6");
    EXPECT_EQ(object["DIO1 query command"], "\\x1B]0;owned\\x07");

    // Into a device that holds the same: nothing to write. Into one with another number text:
    // that text, in GBK, and nothing else.
    std::string port = StartDevice(values);
    const RunResult same = RunCli(port + "load " + file);
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");
    EXPECT_TRUE(Writes().empty());

    values.back().second = "*99***1#";
    port = StartDevice(values);
    const RunResult changed = RunCli(port + "load " + file);
    EXPECT_EQ(changed.status, 0) << changed.err;
    EXPECT_EQ(changed.out, "accepted AT+CENT=中心号码\n");
    EXPECT_EQ(Writes(), std::vector<std::string>{"AT+CENT=" + gbkCenter});
    EXPECT_EQ(m_device->Value("Center call number"), gbkCenter);
}

// The lines dump prints, given back to edit, are the file's own bytes, so that dump, edit and
// load round-trip; a Chinese value goes into the file in GBK.
TEST_F(CliTextTest, DumpedLinesGivenBackToEditKeepTheFilesBytes)
{
    Values values = kLevelTexts;
    values.insert(values.end(), {{"DIO1 high level information", kGbkHigh}, {"Access Point Name", "a\xC6"}});
    const std::string file = File("site.cfg", values);
    const std::string bytes = ReadFile(file);
    const RunResult dump = RunCli("dump " + file);
    ASSERT_EQ(dump.status, 0) << dump.err;
    std::string edit = "edit " + file;
    for (const std::string& line : Lines(dump.out))
        if (line.rfind("DIO1 high level information=", 0) == 0 || line.rfind("Access Point Name=", 0) == 0)
            edit += " '" + line + "'";
    ASSERT_EQ(edit, "edit " + file + " 'Access Point Name=a\\xC6' 'DIO1 high level information=高电平'");
    const RunResult same = RunCli(edit);
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(ReadFile(file), bytes);

    const RunResult changed = RunCli("edit " + file + " 'DIO1 high level information=水位高'");
    ASSERT_EQ(changed.status, 0) << changed.err;
    EXPECT_NE(ReadFile(file).find("DIO1 high level information: " + kGbkWater + "\r\r\n"), std::string::npos);
    EXPECT_NE(ReadFile(file).find("Access Point Name: a\xC6\r\r\n"), std::string::npos);
}

TEST_F(CliTextTest, ShowEscapesWhatCouldDriveTheTerminalAndSetTakesPrintedTextBack)
{
    Values values = kLevelTexts;
    values.insert(values.end(), {{"Access Point Name", "a\xC6"}, {"Center call number", "\x1B]0;owned\x07"}});
    const std::string port = StartDevice(values);

    const RunResult show = RunCli(port + "show");
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_TRUE(HasLine(show.out, "Center call number=\\x1B]0;owned\\x07")) << show.out;
    EXPECT_TRUE(IsTerminalSafe(show.out));

    // The printed lines back as they are: nothing goes out.
    const RunResult unchanged =
        RunCli(port + "set \"Access Point Name=a\\xC6\" \"Center call number=\\x1B]0;owned\\x07\"");
    EXPECT_EQ(unchanged.status, 0) << unchanged.err;
    EXPECT_TRUE(Writes().empty()) << Writes()[0];

    const RunResult chinese = RunCli(port + "set \"DIO1 high level information=水位高\"");
    EXPECT_EQ(chinese.status, 0) << chinese.err;
    EXPECT_EQ(chinese.out, "accepted AT+DIOHIGHINFO1=水位高\n");
    EXPECT_EQ(Writes(), std::vector<std::string>{"AT+DIOHIGHINFO1=" + kGbkWater});

    // What may not go out is named and not written: a character GBK lacks, a byte that is no
    // GBK text, a terminal control.
    const std::pair<const char*, const char*> refused[] = {
        {"DIO1 low level information=水位한", "\"한\""},
        {"DIO1 low level information=b\\xC6", "\\xC6"},
        {"DIO1 low level information=\\x1B[2J", "control character"},
    };
    for (const auto& [argument, named] : refused) {
        const RunResult set = RunCli(port + "set \"" + argument + "\"");
        EXPECT_EQ(set.status, 2) << argument;
        EXPECT_NE(set.err.find(named), std::string::npos) << set.err;
    }
    EXPECT_EQ(Writes().size(), 1u);
}

// A raw command is the user's text too: it goes out in the device's code page.
TEST_F(CliTextTest, RawCommandsGoOutInTheDevicesCodePage)
{
    const std::string port = StartDevice(kLevelTexts);
    const RunResult raw = RunCli(port + "raw \"AT+DIOLOWINFO1=低电平\"");
    EXPECT_EQ(raw.status, 0) << raw.err;
    EXPECT_EQ(Writes(), std::vector<std::string>{"AT+DIOLOWINFO1=\xB5\xCD\xB5\xE7\xC6\xBD"});
    // JSON names the command as it was written, not as the device's bytes.
    const RunResult json = RunCli(port + "--json raw \"AT+DIOLOWINFO1=低电平\"");
    EXPECT_EQ(json.status, 0) << json.err;
    nlohmann::json object;
    ASSERT_NO_THROW(object = nlohmann::json::parse(json.out)) << json.out;
    EXPECT_EQ(object["command"], "AT+DIOLOWINFO1=低电平");
    EXPECT_EQ(Writes().size(), 2u);
    const RunResult refused = RunCli(port + "raw \"AT+DIOLOWINFO1=한\"");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("\"한\""), std::string::npos) << refused.err;
    EXPECT_EQ(Writes().size(), 2u);
}

TEST_F(CliTextTest, CodepageChoosesHowTheDevicesBytesAreRead)
{
    const std::string port = StartDevice({{"Access Point Name", "caf\xC3\xA9"}});
    const RunResult utf8 = RunCli(port + "--codepage UTF-8 show");
    ASSERT_EQ(utf8.status, 0) << utf8.err;
    EXPECT_TRUE(HasLine(utf8.out, "Access Point Name=café")) << utf8.out;
    const RunResult gbk = RunCli(port + "show");
    EXPECT_TRUE(HasLine(gbk.out, "Access Point Name=caf茅")) << gbk.out;

    const RunResult unknown = RunCli("--codepage UTF-16 dump x.cfg");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("--codepage"), std::string::npos) << unknown.err;
}

}  // namespace
