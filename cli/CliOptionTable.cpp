/*
 * Holds the table of options and the functions that check and store their values. ReadOptions
 * turns the rows into getopt_long's tables, finds the row of each option it meets and calls its
 * take function, which writes into CliOptions and returns a complaint or an empty string.
 * CliHelpText walks the same rows, so their order here is the order in the help. A take function
 * judges its own value alone; whether an option suits the command or another option is checked in
 * ReadCommand, once all of them are stored. The rows for help and version have no take function
 * because ReadOptions recognises them by name.
 */
#include "cli/CliOptionTable.h"

#include "params/CodePage.h"

#include <cstdlib>
#include <cstring>

namespace {

// Accepts a text that is a decimal number from its start to its last character and lies within low
// and high, both included. An empty text fails because strtol moves nothing, "10s" because
// something is left over. A number too large for long comes back as LONG_MAX and fails the range
// test in the calls made here. On failure value is left as it was, so the option keeps its earlier
// setting.
bool ParseNumber(const char* text, int low, int high, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || v < low || v > high) return false;
    // Loses nothing, since v has just been shown to lie between two int limits.
    value = static_cast<int>(v);
    return true;
}

// Adds to the list instead of replacing, so every --port is kept, in order and with repeats.
// ReadCommand refuses more than one for a verb that works on a single port, and copies the first
// into options.port.
std::string TakePort(CliOptions& o, const char* value)
{
    constexpr CliText kNoPath{"--port takes a device path", "--port 需要设备路径"};
    // "--port=" satisfies getopt_long with an empty value, so this has to be caught here.
    if (!*value) return Say(kNoPath);
    o.ports.emplace_back(value);
    return "";
}

// The messages already follow the language found by LanguageAsked's earlier scan; this second
// reading stores the choice and complains about a name that scan passed over in silence. A
// negative result is stored too, but the complaint keeps the run from starting.
std::string TakeLanguage(CliOptions& o, const char* value)
{
    constexpr CliText kBad{"--lang takes 0 or en (English), 1 or zh (Chinese)",
                           "--lang 取 0 或 en（英文），1 或 zh（中文）"};
    o.language = ParseLanguageName(value);
    return o.language < 0 ? Say(kBad) : "";
}

// Builds a CCodePage from the name just to ask whether it can be used, so a bad name is refused
// before a port is opened. The name is stored either way, and the complaint ends the run.
std::string TakeCodePage(CliOptions& o, const char* value)
{
    constexpr CliText kBad{"--codepage takes a code page this system knows, such as GBK, GB18030, BIG5 or UTF-8",
                           "--codepage 取本系统支持的代码页，如 GBK、GB18030、BIG5 或 UTF-8"};
    o.codePage = value;
    return CCodePage(o.codePage).IsUsable() ? "" : Say(kBad);
}

// 1 and 3600 are accepted, 0 and 3601 refused. LogIn takes the number as seconds.
std::string TakeTimeout(CliOptions& o, const char* value)
{
    constexpr CliText kBad{"--timeout takes a number of seconds, 1 to 3600", "--timeout 取秒数，1 到 3600"};
    return ParseNumber(value, 1, 3600, o.timeoutSeconds) ? "" : Say(kBad);
}

// The lower limit matters beyond this check: ReadCommand takes a jobs value above 0 as the sign
// that the option was given.
std::string TakeJobs(CliOptions& o, const char* value)
{
    constexpr CliText kBad{"--jobs takes a number of units, 1 to 1000", "--jobs 取设备台数，1 到 1000"};
    return ParseNumber(value, 1, 1000, o.jobs) ? "" : Say(kBad);
}

// An empty name must be refused here, because ReadCommand reads an empty varsFile as "not given"
// and would let "--vars=" pass without a word. The file itself is not opened at this point.
std::string TakeVars(CliOptions& o, const char* value)
{
    constexpr CliText kNoFile{"--vars takes a file", "--vars 需要一个文件"};
    if (!*value) return Say(kNoFile);
    o.varsFile = value;
    return "";
}

// Refuses an empty name for the same reason as TakeVars. "-" is stored like any other name.
std::string TakeOutput(CliOptions& o, const char* value)
{
    constexpr CliText kNoFile{"--output takes a file", "--output 需要一个文件"};
    if (!*value) return Say(kNoFile);
    o.output = value;
    return "";
}

// Starts at 3 because 0, 1 and 2 are the standard streams; the upper limit, 1 << 20, is 1048576
// and is itself accepted.
std::string TakeUnitEvents(CliOptions& o, const char* value)
{
    return ParseNumber(value, 3, 1 << 20, o.unitEventsFd) ? "" : "--unit-events takes a descriptor";
}

// The word must match in full and in lower case: "Auto" and "esc" are refused. The choice decides
// which branch LogIn takes.
std::string TakeLogin(CliOptions& o, const char* value)
{
    constexpr CliText kBad{"--login takes auto, prompt or escape", "--login 取 auto、prompt 或 escape"};
    const std::string how = value;
    if (how == "auto") o.login = CliLogin::Auto;
    else if (how == "prompt") o.login = CliLogin::Prompt;
    else if (how == "escape") o.login = CliLogin::Escape;
    else return Say(kBad);
    return "";
}

}  // namespace

// The table is built on the first call and lives until the program ends, so pointers to its rows,
// such as those from RowOfCode, stay valid.
const std::vector<CliOptionRow>& CliOptionRows()
{
    // Each row gives name, letter, value name, help and take function, in that order. A non-null
    // value name makes getopt_long demand a value, so such a row's function always gets a text; a
    // flag's function gets nullptr and must not read it. A new letter must not be in use by
    // another row.
    static const std::vector<CliOptionRow> rows = {
        {"port",
         'p',
         "PORT",
         {"the device's serial port (provision and collect: once per unit; default: the first listed; factory, "
          "clock, load and set need it when more than one is listed): a device path such as /dev/ttyUSB0, a "
          "/dev/serial/by-id or by-path name, or an item of 'dtucfg ports' (COM3)",
          "设备的串口（provision 和 collect：每台设备一个；默认：列出的第一个；列出多个时 factory、clock、load 和 "
          "set 必须给出）：设备路径，如 /dev/ttyUSB0，/dev/serial/by-id 或 by-path 下的名称，或“dtucfg "
          "ports”列出的一项（COM3）"},
         TakePort},
        {"all-ports",
         0,
         nullptr,
         {"provision and collect: every port 'dtucfg ports' lists, instead of --port",
          "provision 和 collect：“dtucfg ports”列出的每个端口，代替 --port"},
         [](CliOptions& o, const char*) {
             // Does not look at --port, which may still follow; ReadCommand refuses the two
             // together.
             o.allPorts = true;
             return std::string();
         }},
        {"vars",
         0,
         "UNITS.csv",
         {"provision: each unit's own values, a CSV file: a header row, then a row per unit; the first column "
          "names the unit (a port, or with the header match:NAME a value of NAME the unit holds), each other "
          "column a setting (as show prints it) whose non-empty cell replaces the template's value",
          "provision：每台设备各自的值，CSV 文件：先是标题行，然后每台设备一行；第一列指明设备（端口，或标题为 "
          "match:名称 时该设备已有的该名称的值），其余每列是一项设置（与 show 打印的一样），非空单元格代替模板中的值"},
         TakeVars},
        {"jobs",
         0,
         "N",
         {"provision and collect: at most N units at once (default: all)",
          "provision 和 collect：同时最多 N 台设备（默认：全部）"},
         TakeJobs},
        {"baud",
         'b',
         "N",
         {"baud rate, as the form lists them", "波特率，取表单列出的值"},
         [](CliOptions& o, const char* v) {
             // Stored without a check, so a rate the form does not list is not refused at this
             // point.
             o.baud = v;
             return std::string();
         }},
        {"check",
         0,
         "8N1",
         {"check code (data bits, parity, stop bits), as the form lists them",
          "校验方式（数据位、校验位、停止位），取表单列出的值"},
         [](CliOptions& o, const char* v) {
             o.check = v;
             return std::string();
         }},
        {"lang",
         0,
         "en|zh",
         {"English (en or 0) or Chinese (zh or 1) for this run (default: the locale's, else config.ini's)",
          "本次运行用英文（en 或 0）或中文（zh 或 1）（默认：按区域设置，否则按 config.ini）"},
         TakeLanguage},
        {"codepage",
         0,
         "CP",
         {"the code page of the device's texts (default GBK, or config.ini's DeviceCodepage)",
          "设备文本的代码页（默认 GBK，或 config.ini 中的 DeviceCodepage）"},
         TakeCodePage},
        {"timeout",
         't',
         "SECONDS",
         {"longest wait for the login and for each answer (default 60)", "登录及每个应答的最长等待秒数（默认 60）"},
         TakeTimeout},
        {"login",
         0,
         "auto|prompt|escape",
         {"how to enter the device's setting mode (default auto; see below)",
          "进入设备设置模式的方式（默认 auto；见下文）"},
         TakeLogin},
        {"stay",
         0,
         nullptr,
         {"leave the device in its setting mode at the end", "结束时让设备留在设置模式"},
         [](CliOptions& o, const char*) {
             // Makes LogOut return at once, without sending the logout.
             o.stay = true;
             return std::string();
         }},
        {"json",
         'j',
         nullptr,
         {"print the result as JSON", "以 JSON 打印结果"},
         [](CliOptions& o, const char*) {
             o.json = true;
             return std::string();
         }},
        {"show-secrets",
         0,
         nullptr,
         {"passwords as they are (else ******); a .cfg file always keeps them",
          "密码按原样打印（否则为 ******）；.cfg 文件总是保留密码"},
         [](CliOptions& o, const char*) {
             o.showSecrets = true;
             return std::string();
         }},
        {"dry-run",
         'n',
         nullptr,
         {"load and set: print the commands the Save rules would send, send nothing",
          "load 和 set：打印保存规则将发送的命令，不发送"},
         [](CliOptions& o, const char*) {
             // Whether the command knows a dry run is decided in ReadCommand, because the option
             // may stand before the command.
             o.dryRun = true;
             return std::string();
         }},
        {"output",
         'o',
         "FILE.cfg",
         {"edit: write the edited file here instead of over the file edited (- is standard output)",
          "edit：把编辑后的文件写到这里，而不是覆盖所编辑的文件（- 为标准输出）"},
         TakeOutput},
        {"yes",
         'y',
         nullptr,
         {"factory: restore the factory settings without asking (needed when not on a terminal)",
          "factory：不询问即恢复出厂设置（不在终端上运行时必须给出）"},
         [](CliOptions& o, const char*) {
             o.yes = true;
             return std::string();
         }},
        {"force",
         0,
         nullptr,
         {"load: a file made for another device type or radio module too (only the settings this device "
          "offers are written)",
          "load：也加载为其他设备型号或无线模块制作的文件（只写入本设备提供的设置）"},
         [](CliOptions& o, const char*) {
             o.force = true;
             return std::string();
         }},
        {"no-verify",
         0,
         nullptr,
         {"load and set: do not read the configuration back after the writes to check them",
          "load 和 set：写入后不回读配置进行校验"},
         [](CliOptions& o, const char*) {
             o.noVerify = true;
             return std::string();
         }},
        {"verbose",
         'v',
         nullptr,
         {"echo the log pane to standard error", "把日志窗格的内容同时输出到标准错误"},
         [](CliOptions& o, const char*) {
             o.verbose = true;
             return std::string();
         }},
        {"quiet",
         'q',
         nullptr,
         {"print errors only: no result, no progress (the exit status tells)",
          "只打印错误：不打印结果和进度（由退出状态说明）"},
         [](CliOptions& o, const char*) {
             // Given together with --verbose this is refused in ReadCommand, whichever of the two
             // comes first.
             o.quiet = true;
             return std::string();
         }},
        {"unit-events", 0, "FD", {"", ""}, TakeUnitEvents},
        {"unit-expect",
         0,
         "NAME=VALUE",
         {"", ""},
         [](CliOptions& o, const char* v) {
             // Kept whole and not split here. getopt_long cuts at the first "=" only, so
             // "--unit-expect=A=B" arrives as "A=B".
             o.unitExpect = v;
             return std::string();
         }},
        {"help", 'h', nullptr, {"print this help and end", "打印本帮助后结束"}, nullptr},
        {"version", 'V', nullptr, {"print the version and end", "打印版本后结束"}, nullptr},
    };
    return rows;
}
