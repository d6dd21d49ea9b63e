/*
 * Defines the table of command-line verbs and runs those that list ports, show the configuration
 * or send one query. A verb is looked up by name, its need for a device is worked out from its
 * arguments, and its handler is called with the session. The device handlers here run a control of
 * the form through RunCommand, print what came back, and let the session's Judge turn the run into
 * the exit status. The handlers for files, writes and many units are defined elsewhere and only
 * entered in the table.
 */
#include "cli/CliVerbs.h"

#include "app/Frame.h"
#include "cli/CliPorts.h"
#include "cli/CliSession.h"
#include "cli/ProvisionVerbs.h"
#include "cli/ParameterOutput.h"
#include "cli/QueryOutput.h"
#include "cli/UdevRule.h"
#include "cli/WriteVerbs.h"
#include "link/LogMask.h"
#include "link/QueryAnswer.h"
#include "cli/CliOutput.h"
#include "params/CodePage.h"

#include <algorithm>
#include <cstdio>

namespace {

// The receive buffer keeps the newest bytes of a longer answer.
constexpr std::size_t kReceiveCapacity = 16000;

int Ports(CCliSession& session)
{
    // The cast gives null when the form has no such control or it is of another type, and
    // PrintPorts is handed that null.
    PrintPorts(dynamic_cast<CComboUI*>(session.Find("SerialPort")), session.Options().json);
    return CLI_OK;
}

int Show(CCliSession& session)
{
    // The run is judged before the table is looked at, so a failed read ends with its own status
    // and prints no parameters.
    if (const int status = session.Judge(session.RunCommand("Load")); status != CLI_OK) return status;
    const CParameterTable& table = session.Frame().Parameters();
    // One value that is not empty is enough. An empty table, or rows that are all blank, means the
    // read brought nothing, and printing it would look like a device with blank settings.
    const bool filled =
        std::any_of(table.begin(), table.end(), [](const auto& row) { return !row.second.value.empty(); });
    constexpr CliText kNoConfiguration{"the device's answer held no configuration", "设备的应答不含配置"};
    if (!filled) return session.Fail(CLI_FAILED, Say(kNoConfiguration));
    PrintParameters(ConfigurationOf(table), session.Options().json, session.Options().showSecrets);
    return CLI_OK;
}

// The name the form's "net mode" list gives a mode's code, in the run's language.
std::optional<std::string> NetModeName(CCliSession& session, const std::string& mode)
{
    // The leading :: picks the function of the same name outside this namespace, which needs the
    // form's manager and the IsBg36 flag as well as the code.
    return ::NetModeName(session.Frame().PaintManager(), mode, session.Frame().IsBg36());
}

// Prints the answer of the command's last job, a refusal too (with --json as an object with the
// fields read from it); then judges the run.
int Query(CCliSession& session, const char* control, bool focus, QueryKind kind)
{
    constexpr CliText kCut{"the answer was longer than {bytes} bytes; only its end is shown (--verbose shows it all)",
                           "应答超过 {bytes} 字节；只显示其末尾（--verbose 显示全部）"};
    // The control is named by its string; for raw that is the button Raw has just added to the
    // form.
    const CliJobRun run = session.RunCommand(control, focus);
    // Printing needs a finished run whose last job was answered. In any other case nothing goes to
    // standard output, and Judge below still gives the status.
    if (const JobResult* last = run.Last(); last && run.finished && last->outcome == JobOutcome::Answered) {
        // Secrets are masked in the answer here, ahead of both kinds of output, so neither branch
        // sees the unmasked text unless showSecrets is set.
        const std::string shown =
            ShownAnswer(last->answer, session.Frame().Parameters(), session.Options().showSecrets);
        std::string answer = WithoutCarriageReturns(shown);
        // Leading line breaks are dropped: "\n\nOK\n" becomes "OK\n". An answer of nothing but
        // breaks gives npos, which min cuts to the full length, so it becomes empty.
        answer.erase(0, std::min(answer.size(), answer.find_first_not_of('\n')));
        // The length is taken from the raw answer, because masking and stripping change the size
        // of the shown text. A full buffer counts as cut: 15999 bytes give no note, 16000 do. The
        // note goes to standard error and leaves the printed result clean for a reader of the
        // output.
        if (last->answer.size() >= kReceiveCapacity && !session.Options().quiet)
            std::fprintf(stderr, "dtucfg: %s\n", Say(kCut, {{"bytes", std::to_string(kReceiveCapacity)}}).c_str());
        if (session.Options().json) {
            // The command as the user wrote it: text, not the device's bytes, and a secret
            // write's value masked as in the log.
            std::string command = last->job.command;
            // The secret terms come from the form's current table, so masking follows the values
            // it holds at this moment.
            if (!session.Options().showSecrets)
                command = MaskCommand(command, SecretTermsFromTable(session.Frame().Parameters()));
            // Line ends inside the command go as well as those at its end: "AT+VER\r\n" becomes
            // "AT+VER".
            command.erase(std::remove_if(command.begin(), command.end(), [](char c) { return c == '\r' || c == '\n'; }),
                          command.end());
            // Turns device bytes back into readable text, the reverse of what Raw does with the
            // user's argument. It comes after masking, which therefore works on the bytes as they
            // were sent.
            command = DeviceCodePage().ToPerson(command, CCodePage::Breaks::Kept);
            const std::string text = DeviceCodePage().ToPerson(answer, CCodePage::Breaks::Kept);
            // The callback gives QueryJson the form's name for a network mode code without
            // QueryJson having to know the session.
            PrintJsonResult(
                QueryJson(kind, command, text, [&](const std::string& mode) { return NetModeName(session, mode); }));
        } else {
            // The device's text, its controls escaped: nothing it sends can drive the terminal.
            answer = TerminalText(answer, CCodePage::Breaks::Kept);
            std::fwrite(answer.data(), 1, answer.size(), stdout);
            // Ends the last line if the device did not, so that whatever is printed next starts on
            // its own line. An empty answer prints nothing, not even a blank line.
            if (!answer.empty() && answer.back() != '\n') std::fputc('\n', stdout);
        }
    }
    // Judged last, so a refusal has already been shown when its status is returned.
    return session.Judge(run);
}

// This and the next four handlers share Query and differ only in the control they run, the focus
// flag and the kind that tells the JSON output how to read the answer.
int Ver(CCliSession& s)
{
    return Query(s, "GetVer", false, QueryKind::Version);
}
int Csq(CCliSession& s)
{
    return Query(s, "CSQ", false, QueryKind::Signal);
}
int Sim(CCliSession& s)
{
    return Query(s, "CPIN", false, QueryKind::Sim);
}
int NetMode(CCliSession& s)
{
    // The only query here that passes the focus flag as true.
    return Query(s, "FINDNETMODE", true, QueryKind::NetMode);
}
int ReadLog(CCliSession& s)
{
    return Query(s, "READFILELOG", false, QueryKind::Log);
}

// Sends a command for which the form has no control: it adds a button named after the command and
// then runs it through Query like a built-in one. The argument is encoded first, so a character
// the device cannot hold ends the run before the form is touched.
int Raw(CCliSession& session)
{
    constexpr CliText kNoRow{"the form has no control \"Load\", whose row takes the raw command",
                             "表单没有控件“Load”，原始命令要放在它那一行"};
    constexpr CliText kNotInCodePage{
        "the command holds \"{char}\", which the device's code page {codepage} cannot hold",
        "命令含有“{char}”，设备的代码页 {codepage} 无法表示"};
    // The command goes out in the device's code page, as a written value does.
    const CCodePage::Encoded encoded = DeviceBytesFromTerminal(session.Options().argument);
    // The message names the refused character, so the user can tell which one to replace.
    if (!encoded.ok())
        return session.Fail(CLI_USAGE,
                            Say(kNotInCodePage, {{"char", encoded.refused}, {"codepage", DeviceCodePage().Name()}}));
    // Any control whose name holds "AT+" sends its name as a command when clicked.
    const std::string& command = encoded.bytes;
    auto* button = new CButtonUI;
    button->SetName(command);
    // "Load" serves only to find a container that is sure to belong to the form; the control
    // itself is not run.
    CControlUI* load = session.Find("Load");
    auto* row = load ? load->GetParent() : nullptr;
    // With no "Load", or one without a parent, row is null and Add is not called.
    if (!row || !row->Add(button)) {
        // The button was not taken into the form, so it is still owned here. After a successful
        // Add it must not be deleted in this function.
        delete button;
        return session.Fail(CLI_USAGE, Say(kNoRow));
    }
    // The name looked up must be the same bytes the button was given. They live in encoded, which
    // lasts until Query returns.
    return Query(session, command.c_str(), false, QueryKind::Raw);
}

// Returns the reason for a refusal, or an empty string when the argument will do. It looks for
// "AT+" anywhere in the text, and the match is case-sensitive: "at+ver" is refused.
std::string CheckRaw(const std::string& argument)
{
    constexpr CliText kNeedsAt{"raw takes a command that holds \"AT+\", such as \"AT+VER\"",
                               "raw 需要含有“AT+”的命令，例如“AT+VER”"};
    return argument.find("AT+") == std::string::npos ? Say(kNeedsAt) : "";
}

}  // namespace

// The table is built on the first call and never changed, so references and pointers into it hold
// for the rest of the run.
const std::vector<CliVerb>& CliVerbs()
{
    // Fields left out of an entry take the defaults of CliVerb, and those given must follow its
    // declaration order. A handler must have needsDevice set if it uses the session's device;
    // provision and collect leave it false and set manyPorts instead, since they work on several
    // units.
    static const std::vector<CliVerb> verbs = {
        {.name = "ports",
         .argument = nullptr,
         .help = {"the serial ports, as the window lists them", "串口列表，与窗口中列出的一样"},
         .needsDevice = false,
         .run = Ports},
        {.name = "show",
         .argument = nullptr,
         .help = {"read the configuration and print it as NAME=VALUE lines", "读取配置，按“名称=值”逐行打印"},
         .needsDevice = true,
         .run = Show},
        {.name = "dump",
         .argument = "FILE.cfg",
         .help = {"the parameters a .cfg file holds, read as the window's load reads it (- is standard input)",
                  "打印 .cfg 文件中的参数，读法与窗口的“加载文件”相同（- 为标准输入）"},
         .needsDevice = false,
         .run = DumpVerb},
        {.name = "diff",
         .argument = "A.cfg [B.cfg]",
         .help = {"the parameters whose values differ: -NAME=A's and +NAME=B's value; with one "
                  "file the file against the device, nothing written; status 0 same, 1 different",
                  "值不同的参数：-名称=A 的值，+名称=B 的值；只给一个文件时与设备比较，"
                  "不写入任何内容；状态 0 相同，1 不同"},
         .needsDevice = true,
         .run = DiffVerb,
         .maxArguments = 2,
         .needsDeviceFor = DiffNeedsDevice},
        {.name = "save",
         .argument = "FILE.cfg",
         .help = {"the device's configuration into a .cfg file, as \"Save file\" writes it (- is standard "
                  "output)",
                  "把设备的配置存入 .cfg 文件，与“保存文件”写的一样（- 为标准输出）"},
         .needsDevice = true,
         .run = SaveVerb},
        {.name = "load",
         .argument = "FILE.cfg",
         .help = {"the window's load: the file into the form, the device read, every difference written; "
                  "each write printed with the device's verdict",
                  "窗口的“加载文件”：文件载入表单，读取设备，写入每一处不同；"
                  "每次写入连同设备的答复一起打印"},
         .needsDevice = true,
         .run = LoadVerb,
         .dryRun = true},
        {.name = "set",
         .argument = "NAME=VALUE...",
         .help = {"the device's configuration with these values (as the device reports them) in place, "
                  "written by the window's Save rules",
                  "把这些值（按设备报告的形式）放入设备的配置，按窗口的保存规则写入"},
         .needsDevice = true,
         .run = SetVerb,
         .maxArguments = 1000,
         .checkArguments = CheckSetArguments,
         .dryRun = true},
        {.name = "edit",
         .argument = "FILE.cfg NAME=VALUE...",
         .help = {"a .cfg file with these values (as show prints them) in place by the window's rules, no device "
                  "needed: every other byte stays as it was; written over FILE.cfg, or to --output",
                  "按窗口的规则把这些值（与 show 打印的一样）放入 .cfg 文件，无需设备：其余字节保持不变；"
                  "覆盖 FILE.cfg，或写到 --output"},
         .needsDevice = false,
         .run = EditVerb,
         .maxArguments = 1000,
         .checkArguments = CheckEditArguments,
         .output = true},
        {.name = "provision",
         .argument = "TEMPLATE.cfg",
         .help = {"the template into every unit at once (each --port, or --all-ports), each with its own values "
                  "from --vars in place: each unit read, backed up, written and checked as load does; a table of "
                  "the units at the end (--dry-run: each unit's commands)",
                  "把模板同时载入每台设备（每个 --port，或 --all-ports），每台放入 --vars 中它自己的值："
                  "每台设备都像 load 那样读取、备份、写入并校验；最后打印各设备的表（--dry-run：每台设备的命令）"},
         .needsDevice = false,
         .run = ProvisionVerb,
         .dryRun = true,
         .manyPorts = true,
         .vars = true},
        {.name = "collect",
         .argument = "FOLDER",
         .help = {"every unit's configuration (each --port, or --all-ports) into FOLDER, as a .cfg file named by "
                  "its device type and identity",
                  "把每台设备（每个 --port，或 --all-ports）的配置存入 FOLDER，每个 .cfg 文件以设备型号和标识命名"},
         .needsDevice = false,
         .run = CollectVerb,
         .manyPorts = true},
        {.name = "collect-unit",
         .argument = "FOLDER",
         .help = {"", ""},
         .needsDevice = true,
         .run = CollectUnitVerb,
         .hidden = true},
        {.name = "backups",
         .argument = nullptr,
         .help = {"the backups made before each run of writes, newest first (load one to put a device back)",
                  "每次写入前所做的备份，最新的在前（加载其中一个即可恢复设备）"},
         .needsDevice = false,
         .run = BackupsVerb},
        {.name = "factory",
         .argument = nullptr,
         .help = {"restore the factory settings", "恢复出厂设置"},
         .needsDevice = true,
         .run = FactoryVerb},
        {.name = "clock",
         .argument = nullptr,
         .help = {"set the device clock to this computer's time", "把设备时钟设为本机时间"},
         .needsDevice = true,
         .run = ClockVerb},
        {.name = "ver", .argument = nullptr, .help = {"firmware version", "固件版本"}, .needsDevice = true, .run = Ver},
        {.name = "csq", .argument = nullptr, .help = {"signal quality", "信号质量"}, .needsDevice = true, .run = Csq},
        {.name = "sim", .argument = nullptr, .help = {"SIM card state", "SIM 卡状态"}, .needsDevice = true, .run = Sim},
        {.name = "netmode",
         .argument = nullptr,
         .help = {"network mode", "网络模式"},
         .needsDevice = true,
         .run = NetMode},
        {.name = "log",
         .argument = nullptr,
         .help = {"the device's log file", "设备的日志文件"},
         .needsDevice = true,
         .run = ReadLog},
        {.name = "udev-rule",
         .argument = nullptr,
         .help = {"print the udev lines that have ModemManager leave the --port's USB adapter alone, and how to "
                  "install them",
                  "打印让 ModemManager 不碰 --port 所指 USB 适配器的 udev 规则行，以及安装方法"},
         .needsDevice = false,
         .run = UdevRuleVerb},
        {.name = "raw",
         .argument = "\"AT+...\"",
         .help = {"one AT+ command", "发送一条 AT+ 命令"},
         .needsDevice = true,
         .run = Raw,
         .checkArgument = CheckRaw},
    };
    return verbs;
}

// Compares names exactly and returns null for an unknown one, which callers must check. The
// pointer belongs to the table and is not to be freed.
const CliVerb* FindCliVerb(const std::string& name)
{
    for (const CliVerb& verb : CliVerbs())
        if (name == verb.name) return &verb;
    return nullptr;
}

bool VerbNeedsDevice(const CliVerb& verb, const std::vector<std::string>& arguments)
{
    // A verb's own function, where it has one, overrides the fixed flag. So diff, though marked as
    // needing a device, is decided by DiffNeedsDevice from the arguments given.
    return verb.needsDeviceFor ? verb.needsDeviceFor(arguments) : verb.needsDevice;
}

// Tells whether the machine's list of ports is needed for this command. With no port given, show
// needs it to find a device; with one given it does not. An unknown command gives false and is
// left for the caller to report.
bool MachinePortsNeeded(const std::string& command, const std::vector<std::string>& arguments, bool portGiven)
{
    // Asked first because ports is marked as needing no device, and the general rule below would
    // answer false; a given port makes no difference to it.
    if (command == "ports") return true;
    const CliVerb* verb = FindCliVerb(command);
    return verb && VerbNeedsDevice(*verb, arguments) && !portGiven;
}
