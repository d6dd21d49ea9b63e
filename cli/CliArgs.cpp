/*
 * Turns argv into a CliOptions value, or into one complaint and an exit status. ParseCliArgs scans
 * argv for the language, then has ReadOptions run getopt_long over tables built from the option
 * rows, and last has ReadCommand check the command, its arguments and the options that do not suit
 * it. ReadCommand has to come after ReadOptions, because it starts at the optind that getopt_long
 * leaves behind and judges options already stored. Both return their problem as text, with an
 * empty string for success, and a problem from the first keeps the second from running.
 */
#include "cli/CliArgs.h"

#include "ProgramVersion.h"
#include "cli/CliOptionTable.h"
#include "cli/CliVerbs.h"

#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// getopt_long's code of a row without a letter.
constexpr int kFirstLongOnly = 256;

// A row without a letter is numbered from 256 up, beyond any ASCII letter, so the two kinds cannot
// clash: port gives 'p' (112), and all-ports, at index 1, gives 257. The number follows the row's
// position and is worked out anew from the table, so rows can be moved.
int CodeOf(std::size_t row)
{
    const CliOptionRow& option = CliOptionRows()[row];
    return option.letter ? option.letter : kFirstLongOnly + static_cast<int>(row);
}

// The reverse of CodeOf. Two rows with the same letter would have the same code and the first
// would win, so letters must be unique. Code 0 belongs to no row and gives nullptr.
const CliOptionRow* RowOfCode(int code)
{
    const std::vector<CliOptionRow>& rows = CliOptionRows();
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (CodeOf(k) == code) return &rows[k];
    return nullptr;
}

// What getopt refused in argv[at] (a long option), in words: unknown, ambiguous, or given a value
// it does not take.
std::string LongOptionProblem(const char* arg)
{
    constexpr CliText kUnknown{"unrecognized option '{option}'", "无法识别的选项“{option}”"};
    constexpr CliText kAmbiguous{"option '{option}' is ambiguous: {candidates}", "选项“{option}”有歧义：{candidates}"};
    constexpr CliText kNoValue{"option '--{name}' takes no value", "选项“--{name}”不带值"};
    const std::string text = arg;
    // The name lies between "--" and "=": for "--lang=zh" the "=" is at 6, so 4 characters are
    // taken. Without "=", find returns npos, and npos - 2 is still large enough to take the whole
    // rest.
    const std::string name = text.substr(2, text.find('=') - 2);
    std::vector<std::string> candidates;
    for (const CliOptionRow& row : CliOptionRows()) {
        // An exact flag name followed by "=" is the one case where the value is at fault, as in
        // "--json=1". It is tested before the prefixes so that it is not reported as unknown.
        if (row.name == name && !row.value && text.find('=') != std::string::npos)
            return Say(kNoValue, {{"name", name}});
        if (std::string_view(row.name).substr(0, name.size()) == name)
            candidates.push_back(std::string("--") + row.name);
    }
    // Two or more names beginning with the typed text make it ambiguous: "--ver" lists "--verbose
    // --version".
    if (candidates.size() > 1) {
        std::string list;
        for (const std::string& c : candidates) list += (list.empty() ? "" : " ") + c;
        return Say(kAmbiguous, {{"option", text.substr(0, text.find('='))}, {"candidates", list}});
    }
    return Say(kUnknown, {{"option", text}});
}

// Reads the options; the first problem, or "" (help and version end the reading).
std::string ReadOptions(int argc, char** argv, CliOptions& options, bool& help, bool& version)
{
    constexpr CliText kBadShort{"invalid option -- '{letter}'", "无效的选项 -- “{letter}”"};
    constexpr CliText kNeedsValue{"option '{option}' requires a value", "选项“{option}”需要一个值"};
    const std::vector<CliOptionRow>& rows = CliOptionRows();
    std::string letters = ":";  // ':' first: a missing value is told apart from an unknown option
    std::vector<option> longs;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // A colon after a letter tells getopt that it takes a value. The present table gives
        // ":p:b:t:jno:yvqhV".
        if (rows[k].letter) letters += std::string(1, rows[k].letter) + (rows[k].value ? ":" : "");
        // With a null flag pointer getopt_long returns the code itself, so "--port" and "-p" both
        // come back as 'p' and need one lookup.
        longs.push_back({rows[k].name, rows[k].value ? required_argument : no_argument, nullptr, CodeOf(k)});
    }
    // getopt_long finds the end of the array by this all-zero row.
    longs.push_back({nullptr, 0, nullptr, 0});

    std::string problem;
    optind = 0;  // a fresh scan, whatever read argv before
    // Silences getopt's own messages; the complaint is worded here, in the run's language.
    opterr = 0;
    for (;;) {
        // The '?' branch reads 0 as an unknown long option, so each round starts from 0.
        optopt = 0;
        const int code = getopt_long(argc, argv, letters.c_str(), longs.data(), nullptr);
        if (code == -1) break;
        // The scan still runs to its end after a problem, but later options are not stored and a
        // later --help is not noticed.
        if (!problem.empty()) continue;  // the first problem is the one told
        if (code == '?') {
            // A long option has optopt 0 when unknown, or its code when it was given a value it
            // does not take; a letter within a cluster leaves optind on that cluster.
            const char* arg = argv[optind - 1];
            const CliOptionRow* row = RowOfCode(optopt);
            // optopt alone cannot settle this: "--json=1" reports 'j', the same code as "-j", so
            // the argument must also be seen to start with "--" and the row's name. For "-x"
            // optopt is 'x', which no row has, and the message about a letter follows.
            const bool isLong = optopt == 0 || optopt >= kFirstLongOnly ||
                                (row && std::strncmp(arg, "--", 2) == 0 &&
                                 std::string_view(arg).substr(2, std::strlen(row->name)) == row->name);
            problem = isLong ? LongOptionProblem(arg)
                             : Say(kBadShort, {{"letter", std::string(1, static_cast<char>(optopt))}});
            continue;
        }
        if (code == ':') {
            const CliOptionRow* row = RowOfCode(optopt);
            // Names the option the way it was typed: a final "-p" is shown as "-p", a final
            // "--port" as "--port", although both report 'p'. A row without a letter has a code
            // from 256 up and is shown by its long name.
            const std::string shown = row && optopt < kFirstLongOnly && std::strncmp(argv[optind - 1], "--", 2) != 0
                                          ? std::string("-") + row->letter
                                          : std::string("--") + (row ? row->name : "?");
            problem = Say(kNeedsValue, {{"option", shown}});
            continue;
        }
        const CliOptionRow* row = RowOfCode(code);
        if (!row) continue;
        // Help and version just set a flag and the loop goes on, so "--help --timeout=0" ends with
        // the complaint about the timeout instead of the help.
        if (std::strcmp(row->name, "help") == 0) help = true;
        else if (std::strcmp(row->name, "version") == 0) version = true;
        else if (row->take) problem = row->take(options, optarg);
    }
    return problem;
}

// The command and its arguments after the options; a problem, or "".
std::string ReadCommand(int argc, char** argv, CliOptions& options, bool& usageHint)
{
    constexpr CliText kNoCommand{"no command", "没有给出命令"};
    constexpr CliText kUnknownCommand{"unknown command '{command}'", "未知命令“{command}”"};
    constexpr CliText kNoArgument{"{command} takes no argument", "{command} 不带参数"};
    constexpr CliText kNeedsArgument{"{command} needs an argument: {argument}", "{command} 需要参数：{argument}"};
    constexpr CliText kTooMany{"{command} takes at most {count} arguments", "{command} 最多带 {count} 个参数"};
    constexpr CliText kDryRun{"--dry-run goes with load and set only", "--dry-run 只能用于 load 和 set"};
    constexpr CliText kManyPorts{"{command} works on one port: --port is given {count} times",
                                 "{command} 只针对一个端口：--port 给了 {count} 次"};
    constexpr CliText kUnitsOnly{"--all-ports and --jobs go with provision and collect only",
                                 "--all-ports 和 --jobs 只能用于 provision 和 collect"};
    constexpr CliText kVarsOnly{"--vars goes with provision only", "--vars 只能用于 provision"};
    constexpr CliText kOutputOnly{"--output goes with edit only", "--output 只能用于 edit"};
    constexpr CliText kPortsOrAll{"{command} needs --port (once for each unit) or --all-ports",
                                  "{command} 需要 --port（每台设备一个）或 --all-ports"};
    constexpr CliText kAllOrPorts{"--all-ports and --port exclude each other", "--all-ports 与 --port 不能同时使用"};
    constexpr CliText kVerboseQuiet{"--verbose and --quiet exclude each other", "--verbose 与 --quiet 不能同时使用"};

    // getopt_long has moved the options to the front, so what starts at optind is the command and
    // its arguments, even if options stood between them.
    const std::vector<std::string> positional(argv + optind, argv + argc);
    if (positional.empty()) return Say(kNoCommand);
    const std::string& name = positional[0];
    const CliVerb* verb = FindCliVerb(name);
    if (!verb) return Say(kUnknownCommand, {{"command", name}});
    // The command itself is not counted: "set A B" gives 2.
    const int count = static_cast<int>(positional.size()) - 1;
    if (!verb->argument && count > 0) return Say(kNoArgument, {{"command", name}});
    if (verb->argument && count == 0) return Say(kNeedsArgument, {{"command", name}, {"argument", verb->argument}});
    if (count > verb->maxArguments)
        return Say(kTooMany, {{"command", name}, {"count", std::to_string(verb->maxArguments)}});
    if (options.dryRun && !verb->dryRun) return Say(kDryRun);
    if (options.ports.size() > 1 && !verb->manyPorts)
        return Say(kManyPorts, {{"command", name}, {"count", std::to_string(options.ports.size())}});
    // TakeJobs accepts nothing below 1, so a count above 0 is read as --jobs having been given.
    if ((options.allPorts || options.jobs > 0) && !verb->manyPorts) return Say(kUnitsOnly);
    if (!options.varsFile.empty() && !verb->vars) return Say(kVarsOnly);
    if (!options.output.empty() && !verb->output) return Say(kOutputOnly);
    // A verb that works on many ports needs exactly one of the two ways to name them: both
    // together are refused here, neither on the next line.
    if (verb->manyPorts && options.allPorts && !options.ports.empty()) return Say(kAllOrPorts);
    if (verb->manyPorts && !options.allPorts && options.ports.empty()) return Say(kPortsOrAll, {{"command", name}});
    if (options.verbose && options.quiet) return Say(kVerboseQuiet);

    // The command fields are filled once the general checks have passed; the verb's own checks
    // below read them from options.
    options.command = name;
    options.arguments.assign(positional.begin() + 1, positional.end());
    options.argument = options.arguments.empty() ? std::string() : options.arguments[0];
    // A verb for one port reads this field, the first --port given. Without --port it keeps the
    // value it came with.
    if (!options.ports.empty()) options.port = options.ports.front();
    if (verb->checkArgument)
        if (std::string problem = verb->checkArgument(options.argument); !problem.empty()) return problem;
    // The command was right; only its arguments were not: the one line says what.
    if (verb->checkArguments)
        if (std::string problem = verb->checkArguments(options.arguments); !problem.empty()) {
            // Drops the "Try 'dtucfg --help'" line, which a failure in checkArgument above still
            // gets.
            usageHint = false;
            return problem;
        }
    return "";
}

// The language the last --lang asks for (-1: none, or not one it takes), read before the options
// are: "--lang=zh", "--lang zh" and a unique beginning of the name, before any "--".
int LanguageAsked(int argc, char** argv)
{
    // Each --lang with a value overwrites this, so the last one counts.
    int asked = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg.substr(0, 2) != "--" || arg.size() < 3) continue;
        // Cut out as in LongOptionProblem; the npos case works the same way.
        const std::string_view name = arg.substr(2, arg.find('=') - 2);
        int matches = 0;
        bool lang = false;
        for (const CliOptionRow& row : CliOptionRows()) {
            if (std::string_view(row.name).substr(0, name.size()) != name) continue;
            ++matches;
            lang = lang || std::string_view(row.name) == "lang";
        }
        // Follows getopt_long's rule for shortened names: "--la" fits lang alone and is taken,
        // "--l" fits lang and login and is skipped. The full name is accepted even if a longer
        // option should begin with it.
        if (!lang || (matches > 1 && name != "lang")) continue;
        // The value is the text after "=", or else the next word, which is stepped over so that it
        // is not read as an option. A final "--lang" without a value changes nothing here;
        // ReadOptions reports it.
        if (arg.find('=') != std::string_view::npos)
            asked = ParseLanguageName(std::string(arg.substr(arg.find('=') + 1)));
        else if (i + 1 < argc) asked = ParseLanguageName(argv[++i]);
    }
    return asked;
}

// True when fwrite took every byte, which includes an empty text.
bool Print(std::FILE* out, const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

CliArgsOutcome ParseCliArgs(int argc, char** argv, CliOptions& options)
{
    constexpr CliText kTry{"Try 'dtucfg --help' for more information.", "请用“dtucfg --help”查看更多信息。"};
    bool help = false;
    bool version = false;
    // --lang first, wherever it stands, so that every message is in the run's language.
    SetCliLanguage(ChooseCliLanguage(LanguageAsked(argc, argv)));
    std::string problem = ReadOptions(argc, argv, options, help, version);
    // Comes before ReadCommand, so --help needs no command. It is also tested before version, so
    // with both given the help is printed.
    if (problem.empty() && help) {
        Print(stdout, CliHelpText());
        return {false, CLI_OK};
    }
    if (problem.empty() && version) {
        Print(stdout, ProgramVersionText("dtucfg"));
        return {false, CLI_OK};
    }
    // Stays true for problems from ReadOptions, so those get the hint line as well.
    bool usageHint = true;
    if (problem.empty()) problem = ReadCommand(argc, argv, options, usageHint);
    if (problem.empty()) return {true, CLI_OK};
    Print(stderr, "dtucfg: " + problem + "\n" + (usageHint ? Say(kTry) + "\n" : std::string()));
    return {false, CLI_USAGE};
}
