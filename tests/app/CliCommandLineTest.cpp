// The three programs' command lines as a script sees them: option forms, "--", help and version
// on stdout, one line and a hint for a usage error, exit statuses, and write errors on stdout.
#include <gtest/gtest.h>

#include <string>

#include "ProgramVersion.h"
#include "tests/app/CliRun.h"

namespace {

const std::string kBuild = DTU_BUILD_DIR;

struct Case {
    std::string line;  // a shell command line; dtucfg, dtu-sim and dtu-config stand for the built ones
    int status;
    std::string out;  // what stdout holds ("" = nothing at all)
    std::string err;  // what stderr holds ("" = nothing at all)
};

std::string Programs(std::string line)
{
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

void Check(const Case& c)
{
    SCOPED_TRACE(c.line);
    const RunResult r = RunShell(Programs(c.line));
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.out.empty()) EXPECT_EQ(r.out, "");
    else EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    if (c.err.empty()) EXPECT_EQ(r.err, "");
    else EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
}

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
        {"(dtucfg --help; echo $? >&2) | true", 0, "", "141\n"},
    };
    for (const Case& c : cases) Check(c);
}

}  // namespace
