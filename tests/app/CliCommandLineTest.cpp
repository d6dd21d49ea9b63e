// The three programs' command lines as a script sees them: option forms, "--", help and version
// on stdout, one line and a hint for a usage error, exit statuses, and write errors on stdout.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "ProgramVersion.h"
#include "params/ConfigFile.h"
#include "tests/app/CliRun.h"
#include "tests/support/TempFolder.h"
#include "tools/sim/SimConsole.h"
#include "tools/sim/SimDevice.h"

namespace {

const std::string kBuild = DTU_BUILD_DIR;

struct Case {
    std::string line;  // a shell command line; dtucfg, dtu-sim and dtu-config stand for the built ones
    int status;
    std::string out;  // what stdout holds ("" = nothing at all)
    std::string err;  // what stderr holds ("" = nothing at all)
};

std::string Programs(std::string line, const std::map<std::string, std::string>& places = {})
{
    for (const auto& [name, value] : places)
        for (std::size_t at = line.find("{" + name + "}"); at != std::string::npos; at = line.find("{" + name + "}"))
            line.replace(at, name.size() + 2, value);
    for (const char* program : {"dtucfg", "dtu-sim", "dtu-config"}) {
        const std::string word = program;
        for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
            const bool starts = at == 0 || line[at - 1] == ' ' || line[at - 1] == '(';
            const bool ends = at + word.size() == line.size() || line[at + word.size()] == ' ';
            if (!starts || !ends) continue;
            line.replace(at, word.size(), kBuild + "/" + word);
            at += kBuild.size();
        }
    }
    return line;
}

void Check(const Case& c, const std::map<std::string, std::string>& places = {})
{
    SCOPED_TRACE(c.line);
    // A build without the window program (the ThreadSanitizer one) checks the other two.
    if (c.line.find("dtu-config") != std::string::npos && !std::filesystem::exists(kBuild + "/dtu-config")) return;
    const RunResult r = RunShell(Programs(c.line, places));
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.out.empty()) EXPECT_EQ(r.out, "");
    else EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    if (c.err.empty()) EXPECT_EQ(r.err, "");
    else EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
}

// Opens fd 3 as a pipe whose reader has gone already, as when the end of a filter (head, true)
// quits before the command prints: the command's first write fails, whoever runs first.
const std::string kGoneReader = "d=$(mktemp -d) && mkfifo $d/p && { (exec <$d/p) & exec 3>$d/p; wait $!; rm -r $d; }; ";

const std::string kTry = "\nTry 'dtucfg --help' for more information.\n";

TEST(CliCommandLine, HelpAndVersionGoToStdoutAndEndWithZero)
{
    const std::string version = std::string(" ") + kProgramVersion + "\n";
    const Case cases[] = {
        {"dtucfg --help", 0, "usage: dtucfg [OPTION]... COMMAND [ARGUMENT]...\n", ""},
        {"dtucfg -h", 0, "  -p, --port=PORT ", ""},
        {"dtucfg show --help", 0, "\ncommands:\n", ""},  // wherever it stands
        {"dtucfg --lang zh --help", 0, "用法：dtucfg", ""},
        {"dtucfg --help --lang=zh", 0, "\n选项：\n", ""},
        {"dtucfg --version", 0, "dtucfg (dtu-config)" + version, ""},
        {"dtucfg -V", 0, "License GPL-3.0-or-later", ""},
        {"dtu-sim --help", 0, "6350-Z, 6350_E or M5r20", ""},
        {"dtu-sim --help", 0, "--babble=R", ""},
        {"dtu-sim --version", 0, "dtu-sim (dtu-config)" + version, ""},
        // Neither opens the window: no display is needed.
        {"env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb dtu-config --help", 0, "usage: dtu-config", ""},
        {"env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb dtu-config --version", 0, "dtu-config" + version, ""},
    };
    for (const Case& c : cases) Check(c);
}

// One line saying what, then the hint; status 2, nothing on stdout.
TEST(CliCommandLine, UsageErrorsAreOneLineAndAHint)
{
    const Case cases[] = {
        {"dtucfg", 2, "", "dtucfg: no command" + kTry},
        {"dtucfg --bogus ver", 2, "", "dtucfg: unrecognized option '--bogus'" + kTry},
        {"dtucfg -x ver", 2, "", "dtucfg: invalid option -- 'x'" + kTry},
        {"dtucfg -jx ver", 2, "", "dtucfg: invalid option -- 'x'" + kTry},
        {"dtucfg ver --port", 2, "", "dtucfg: option '--port' requires a value" + kTry},
        {"dtucfg ver -p", 2, "", "dtucfg: option '-p' requires a value" + kTry},
        {"dtucfg --s ver", 2, "", "dtucfg: option '--s' is ambiguous: --stay --show-secrets" + kTry},
        {"dtucfg --stay=yes ver", 2, "", "dtucfg: option '--stay' takes no value" + kTry},
        {"dtucfg --json=1 ver", 2, "", "dtucfg: option '--json' takes no value" + kTry},
        {"dtucfg shwo", 2, "", "dtucfg: unknown command 'shwo'" + kTry},
        {"dtucfg ver now", 2, "", "dtucfg: ver takes no argument" + kTry},
        {"dtucfg dump", 2, "", "dtucfg: dump needs an argument: FILE.cfg" + kTry},
        {"dtucfg diff a b c", 2, "", "dtucfg: diff takes at most 2 arguments" + kTry},
        {"dtucfg --timeout=0 ver", 2, "", "dtucfg: --timeout takes a number of seconds, 1 to 3600" + kTry},
        {"dtucfg --lang=fr ver", 2, "", "dtucfg: --lang takes 0 or en (English), 1 or zh (Chinese)" + kTry},
        {"dtucfg -v -q ver", 2, "", "dtucfg: --verbose and --quiet exclude each other" + kTry},
        {"dtucfg -p /dev/a -p /dev/b ver", 2, "", "dtucfg: ver works on one port: --port is given 2 times" + kTry},
        {"dtucfg -n show", 2, "", "dtucfg: --dry-run goes with load and set only" + kTry},
        {"dtucfg --jobs 2 show", 2, "", "dtucfg: --all-ports and --jobs go with provision and collect only" + kTry},
        {"dtucfg --vars u.csv collect f", 2, "", "dtucfg: --vars goes with provision only" + kTry},
        {"dtucfg provision t.cfg", 2, "", "dtucfg: provision needs --port (once for each unit) or --all-ports" + kTry},
        {"dtucfg --all-ports -p /dev/a collect f", 2, "", "dtucfg: --all-ports and --port exclude each other" + kTry},
        {"dtucfg --jobs 0 --all-ports collect f", 2, "", "dtucfg: --jobs takes a number of units, 1 to 1000" + kTry},
        // After "--" an argument that looks like an option is the command's.
        {"dtucfg ver -- -x", 2, "", "dtucfg: ver takes no argument" + kTry},
        {"dtucfg -- --help", 2, "", "dtucfg: unknown command '--help'" + kTry},
        // In the run's language, wherever --lang stands.
        {"dtucfg --bogus --lang zh ver", 2, "", "dtucfg: 无法识别的选项“--bogus”\n请用“dtucfg --help”查看更多信息。\n"},
        {"LANG=zh_CN.UTF-8 dtucfg shwo", 2, "", "dtucfg: 未知命令“shwo”\n"},
        {"LANG=zh_CN.UTF-8 LC_ALL=C dtucfg shwo", 2, "", "dtucfg: unknown command 'shwo'\n"},
        {"dtu-sim --frobnicate", 2, "", "dtu-sim: unrecognized option '--frobnicate'\nTry 'dtu-sim --help'"},
        {"dtu-sim --baud=fast", 2, "", "dtu-sim: --baud does not take 'fast'\n"},
        {"dtu-sim stray", 2, "", "dtu-sim: unexpected argument 'stray'\n"},
    };
    for (const Case& c : cases) Check(c);
}

// A full disk or a closed pipe is the run's failure, never a silent truncated output.
TEST(CliCommandLine, WriteErrorOnStdoutFailsTheRun)
{
    const Case cases[] = {
        {"dtucfg --help >/dev/full", 1, "", "dtucfg: write error: No space left on device\n"},
        {"dtucfg --lang zh --version >/dev/full", 1, "", "dtucfg: 写入错误：设备上没有空间\n"},
        {"dtu-sim --help >/dev/full", 1, "", ""},
        {"dtu-config --help >/dev/full", 1, "", ""},
        // The reader went away: the end of any filter in a pipe, with no message.
        {kGoneReader + "dtucfg --help >&3; echo $? >&2", 0, "", "141\n"},
    };
    for (const Case& c : cases) Check(c);
}

// A running device and two configuration files that differ in one value ({a}, {b}); {port} is
// the device, {dir} a folder of the test's own.
class CliPipeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.ok());
        Start({});
    }
    void Start(SimOptions options)
    {
        options.promptSeconds = 0;
        m_device = std::make_unique<CSimDevice>(std::move(options));
        std::string error;
        ASSERT_TRUE(m_device->Start(&error)) << error;
        m_places = {{"port", m_device->SlavePath()},
                    {"a", File("a.cfg", {})},
                    {"b", File("b.cfg", {{"Access Point Name", "internet.example"}})},
                    {"dir", m_folder.Root()}};
    }
    std::string File(const std::string& name, std::vector<std::pair<std::string, std::string>> values)
    {
        SimOptions options;
        options.initialValues = std::move(values);
        std::string path = m_folder.Path(name);
        EXPECT_TRUE(WriteConfigFile(path, CSimConsole(options, CSimConsole::Clock::now()).ShowReply()));
        return path;
    }
    RunResult Run(const std::string& line) { return RunShell(Programs(line, m_places)); }

    TempFolder m_folder{"dtucfg-pipes"};
    std::unique_ptr<CSimDevice> m_device;
    std::map<std::string, std::string> m_places;
};

TEST_F(CliPipeTest, OptionFormsAndPlacesAllReachTheDevice)
{
    for (const char* line :
         {"dtucfg --port={port} ver", "dtucfg --port {port} ver", "dtucfg ver --port {port}", "dtucfg -p {port} ver",
          "dtucfg -p{port} ver", "dtucfg -t 5 -p {port} -- ver", "dtucfg --po={port} --time=5 ver"})
        Check({line, 0, "Software Version:", ""}, m_places);
}

// diff as diff(1); "-" as standard input and standard output; any write error on stdout fails.
TEST_F(CliPipeTest, ExitStatusesAndStreamsAreWhatScriptsExpect)
{
    const Case cases[] = {
        {"dtucfg diff {a} {a}", 0, "", ""},
        {"dtucfg diff {a} {b}", 1, "-Access Point Name=CMNET\n+Access Point Name=internet.example\n", ""},
        {"dtucfg diff {a} {dir}/none.cfg", 2, "", "cannot read"},
        {"dtucfg -p {port} diff {a}", 0, "", ""},
        {"dtucfg -p {port} diff {b}", 1, "+Access Point Name=CMNET\n", ""},
        {"dtucfg -q diff {a} {b}", 1, "", ""},
        {"dtucfg dump - <{a}", 0, "Access Point Name=CMNET\n", ""},
        {"cat {b} | dtucfg dump -", 0, "Access Point Name=internet.example\n", ""},
        {"dtucfg dump /dev/stdin <{a}", 0, "Access Point Name=CMNET\n", ""},
        {"dtucfg dump <(cat {b})", 0, "Access Point Name=internet.example\n", ""},
        {"cat {b} | dtucfg diff {a} -", 1, "+Access Point Name=internet.example\n", ""},
        {"dtucfg diff <(cat {a}) <(cat {a})", 0, "", ""},  // two streams, each read into its own file
        {"cat {b} | dtucfg diff - -", 2, "", "standard input can be read only once"},
        {"dtucfg dump - </dev/null", 2, "", "dtucfg: standard input holds no configuration"},
        {"dtucfg dump {a} >/dev/full", 1, "", "dtucfg: write error: No space left on device\n"},
        {"dtucfg --json dump {a} >/dev/full", 1, "", "write error"},
        {"dtucfg -p {port} show >/dev/full", 1, "", "dtucfg: write error: No space left on device\n"},
        {"dtucfg -p {port} save - >/dev/full", 1, "", "write error"},
        {kGoneReader + "dtucfg -p {port} save - >&3; echo $?", 0, "141\n", ""},
        {"dtucfg -q -p {port} ver", 0, "", ""},
        {"dtucfg -p {port} set ThePPPauthentication=0", 2, "",
         "dtucfg: the form's rules do not take this value of \"ThePPPauthentication\"; not written\n"},
    };
    for (const Case& c : cases) Check(c, m_places);
    // The device was left as it was found after each run, the runs that could not print too;
    // the refused server count was not written.
    EXPECT_FALSE(m_device->InSettingMode());
    for (const std::string& line : m_device->Transcript()) EXPECT_EQ(line.find("AT+SVRCNT"), std::string::npos);
}

// A file whose value a layout rule turns back (a server count of 0 on a 6350-L): the rule's
// box, one line more, and status 2.
TEST_F(CliPipeTest, LoadOfAValueTheRulesRefuseExitsTwo)
{
    m_places["zero"] = File("zero.cfg", {{"ThePPPauthentication", "0"}});
    Check({"dtucfg -p {port} load {zero} >/dev/null", 2, "",
           "dtucfg: a value of the file goes against the form's rules (see above)\n"},
          m_places);
}

TEST_F(CliPipeTest, SaveToStandardOutputGivesTheFileASaveWrites)
{
    const std::string file = m_folder.Path("saved.cfg");
    ASSERT_EQ(Run("dtucfg -p {port} save " + file).status, 0);
    const std::string saved = ReadWholeFile(file);
    ASSERT_NE(saved.find("\r\r\nAccess Point Name: CMNET\r\r\n"), std::string::npos);
    for (const char* line : {"dtucfg -p {port} save -", "dtucfg -p {port} save /dev/stdout | cat",
                             "dtucfg -q -p {port} save -", "dtucfg -p {port} save >(cat)"}) {
        SCOPED_TRACE(line);
        const RunResult r =
            Run(std::string(line) + (std::string(line).find(">(") != std::string::npos ? "; wait $!" : ""));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, saved);
    }
}

// Every --json output is one JSON value; the queries' fields are read from the answer.
TEST_F(CliPipeTest, JsonOutputsParseWithTheirFields)
{
    const auto json = [&](const std::string& args) {
        const RunResult r = Run("dtucfg --json " + args);
        EXPECT_EQ(r.status, args.find("diff") != std::string::npos ? 1 : 0) << args << ": " << r.err;
        return nlohmann::ordered_json::parse(r.out, nullptr, false);
    };
    const auto ver = json("-p {port} ver");
    EXPECT_EQ(ver["command"], "At+VER");
    EXPECT_EQ(ver["ok"], true);
    EXPECT_EQ(ver["version"], "V2.3.1 Build 2018-04-18");
    EXPECT_EQ(ver["hardware"], "6350-L");
    EXPECT_NE(ver["answer"].get<std::string>().find("Software Version:"), std::string::npos);
    const auto csq = json("-p {port} csq");
    EXPECT_EQ(csq["rssi"], 23);
    EXPECT_EQ(csq["dbm"], -67);
    EXPECT_TRUE(csq["ber"].is_null());  // 99: not known
    EXPECT_EQ(json("-p {port} sim")["imsi"], "460012345678901");
    const auto netmode = json("-p {port} netmode");
    EXPECT_EQ(netmode["mode"], "2");
    EXPECT_TRUE(netmode.contains("name"));
    const auto log = json("-p {port} log");
    EXPECT_EQ(log["lines"].size(), 96u);
    EXPECT_EQ(json("-p {port} raw AT+CSQ")["answer"], "+CSQ: 23,99\n\nOK\n");
    EXPECT_EQ(json("-p {port} show")["Access Point Name"], "CMNET");
    EXPECT_EQ(json("dump {b}")["Access Point Name"], "internet.example");
    EXPECT_EQ(json("diff {a} {b}")["Access Point Name"], nlohmann::ordered_json::array({"CMNET", "internet.example"}));
    EXPECT_TRUE(json("ports").is_array());
}

// A mode of the form's list has its name, in the run's language.
TEST_F(CliPipeTest, NetworkModeHasTheFormsName)
{
    SimOptions options;
    options.netMode = "6";
    Start(options);
    const RunResult en = Run("dtucfg --lang en --json -p {port} netmode");
    ASSERT_EQ(en.status, 0) << en.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(en.out)["name"], "NB-IoT only");
    const RunResult zh = Run("dtucfg --lang zh --json -p {port} netmode");
    ASSERT_EQ(zh.status, 0) << zh.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(zh.out)["name"], "仅NB-IoT");
}

}  // namespace
