/*
 * Spreads one job over many devices by starting a child dtucfg for each unit, then turns the
 * children's outcomes into one report and one exit status. ProvisionVerb checks the template, the
 * ports and the units' table, lets MakeUnitFiles build the files that differ from the template,
 * finds units by value through FindDevices where asked, and only then starts the loads.
 * CollectVerb starts one collect-unit run per port, and CollectUnitVerb is what that child
 * executes. Both parents share UnitArguments, RunWithBoard and EndStatus. Ports, lines, processes
 * and results are parallel lists tied together by the index k, so their order must stay the same.
 */
#include "cli/ProvisionVerbs.h"

#include "app/Frame.h"
#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "cli/ProvisionReport.h"
#include "cli/ProvisionUnits.h"
#include "cli/SettingValues.h"
#include "cli/UnitBoard.h"
#include "cli/UnitRunner.h"
#include "params/Backups.h"
#include "params/ConfigFile.h"
#include "params/FileLoad.h"
#include "params/ReplyEdit.h"
#include "params/ShowReply.h"

#include <nlohmann/json.hpp>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr CliText kCannotRead{"cannot read {file}: {why}", "无法读取 {file}：{why}"};

// A folder of this run's own for the units' files, gone with the object.
class CPrivateFolder {
public:
    CPrivateFolder()
    {
        // mkdtemp replaces the six X's in the buffer it is given and creates the folder with
        // access for its owner only, so the pattern has to be a writable string. On failure m_path
        // stays empty, which is how the caller learns of it.
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "dtucfg-units-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~CPrivateFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor. The
        // empty check keeps remove_all from running when no folder was made.
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the same folder a second time, and the first of the two to go would take
    // the files from under the other.
    CPrivateFolder(const CPrivateFolder&) = delete;
    CPrivateFolder& operator=(const CPrivateFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The options every unit's run takes from this one.
std::vector<std::string> UnitArguments(const CliOptions& o, const std::string& port)
{
    // These come before the verb, which each caller appends with its own options. The --json is
    // needed because the parent reads the child's output by program: FindDevices parses it as a
    // JSON object.
    std::vector<std::string> a = {"--port",        port,
                                  "--lang",        CliLanguage() == 1 ? "zh" : "en",
                                  "--timeout",     std::to_string(o.timeoutSeconds),
                                  "--unit-events", "3",
                                  "--json"};
    // An option left empty here is not passed on, so the child falls back to its own default
    // instead of receiving an empty value.
    const auto add = [&](const char* option, const std::string& value) {
        if (!value.empty()) a.insert(a.end(), {option, value});
    };
    add("--baud", o.baud);
    add("--check", o.check);
    add("--codepage", o.codePage);
    add("--login", o.login == CliLogin::Prompt ? "prompt" : o.login == CliLogin::Escape ? "escape" : "auto");
    for (const auto& [on, flag] : {std::pair{o.stay, "--stay"},
                                   {o.showSecrets, "--show-secrets"},
                                   {o.noVerify, "--no-verify"},
                                   {o.force, "--force"},
                                   {o.verbose, "--verbose"}})
        if (on) a.push_back(flag);
    return a;
}

// A file of the run as text: "-" and pipes through the run's streams.
std::optional<std::string> ReadTextFile(CCliSession& session, const std::string& argument, std::string& why)
{
    constexpr std::size_t kLimit = 4 << 20;
    const std::optional<std::string> path = session.Streams().ForReading(argument, why);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        why = SystemReason(errno);
        return std::nullopt;
    }
    // One byte more than the limit is asked for, so that a file too long can be told from one that
    // just fits: 4194304 bytes pass, while 4194305 fill the buffer and are refused. A shorter file
    // sets the stream's fail bit at its end, which is normal here, so only bad() counts as a read
    // error.
    std::string text(kLimit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad() || text.size() > kLimit) {
        why = in.bad() ? SystemReason(errno) : "more than 4 MiB";
        return std::nullopt;
    }
    return text;
}

// Reports every problem and then says that nothing was written. That closing line holds only
// because the callers use this before the first load is started; a call after that point would
// make it untrue.
int Problems(CCliSession& session, const std::vector<std::string>& problems)
{
    constexpr CliText kNothing{"nothing was written to any unit", "未向任何设备写入"};
    for (const std::string& problem : problems) session.Fail(CLI_USAGE, problem);
    return session.Fail(CLI_USAGE, Say(kNothing));
}

std::string AtLine(const std::string& file, int line, const std::string& what)
{
    constexpr CliText kAt{"{file} line {line}: {what}", "{file} 第 {line} 行：{what}"};
    return Say(kAt, {{"file", file}, {"line", std::to_string(line)}, {"what", what}});
}

// Each unit's values by the form's rules on the template (as `set` takes them), then the
// template with them in place as the unit's own file. Problems, each with its line.
std::vector<std::string> MakeUnitFiles(CCliSession& session, const std::string& reply, const std::string& csv,
                                       ProvisionUnits& units, const std::string& folder,
                                       std::vector<std::string>& files)
{
    constexpr CliText kCannotCarry{"the template cannot carry this value of \"{name}\"",
                                   "模板无法容纳“{name}”的这个值"};
    constexpr CliText kTooLong{"the template with these values is longer than the {limit} bytes a load reads",
                               "放入这些值后模板超过加载读取的 {limit} 字节"};
    constexpr CliText kCannotWrite{"cannot write {file}: {why}", "无法写入 {file}：{why}"};
    std::vector<std::string> problems;
    CK7T40FrameWnd& frame = session.Frame();
    CParameterTable table;
    table.BuildParameterTable();
    const std::set<std::string> carried = RowsInReply(reply.data(), reply.size(), table);
    // One entry per unit, by index. An entry left empty means that the unit takes the template
    // file as it is, and ProvisionVerb relies on this when it picks the file to load.
    files.assign(units.units.size(), std::string());
    // The template goes into the form only once a unit with values turns up. After that each round
    // puts it back itself, so later units skip the first fill.
    bool formHoldsTemplate = false;
    for (std::size_t k = 0; k < units.units.size(); ++k) {
        ProvisionUnit& unit = units.units[k];
        std::vector<std::pair<std::string, std::string>> values;
        if (!unit.values.empty()) {
            if (!formHoldsTemplate) {
                frame.TakeConfigurationReply(reply);
                Settle(session);
            }
            // The form is used here as a checker: the values pass through its controls and rules,
            // but the unit's file is made from the template's text further down, not from the
            // form.
            const std::vector<std::string> refusals = PutSettings(session, unit.values, SettingText::Utf8);
            for (const std::string& refusal : refusals) problems.push_back(AtLine(csv, unit.line, refusal));
            // The next unit starts from the template again.
            frame.TakeConfigurationReply(reply);
            Settle(session);
            formHoldsTemplate = true;
            // Skips only this unit's file and goes on, so that one run lists the problems of all
            // rows. The caller starts no unit if there is even one problem.
            if (!refusals.empty()) continue;
            // The reply is text in the device's code page, so the values are encoded before they
            // go in. PutSettings has already refused any value that does not encode, which is why
            // the result is not checked again.
            for (const SettingValue& v : unit.values)
                values.emplace_back(v.name, DeviceCodePage().ToDevice(v.text).bytes);
        }
        // Looks at the list as it stands at the time of the call. The match value added next
        // therefore counts as given when the identity rows are gone through, and an identity row
        // used for matching stays in the file with the unit's own value.
        const auto given = [&](const std::string& name) {
            return std::any_of(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
        };
        // A unit found by its value keeps it, unless its row gives another.
        if (!units.matchName.empty() && !given(units.matchName) && carried.count(units.matchName))
            values.emplace_back(units.matchName, DeviceCodePage().ToDevice(unit.matchValue).bytes);
        // The template's device identity is the template's own: each unit keeps its own unless its
        // row gives one (the file then lacks the row, and a load leaves it as it is).
        std::vector<std::string> without;
        for (const std::string& row : IdentityRows())
            if (!given(row) && carried.count(row)) without.push_back(row);
        // With nothing to put in and nothing to take out, the template itself serves, and files[k]
        // stays empty.
        if (values.empty() && without.empty()) continue;
        const ReplyEdit edit = ReplyWithValues(reply, values, without);
        if (!edit.ok()) {
            problems.push_back(AtLine(csv, unit.line, Say(kCannotCarry, {{"name", edit.refused}})));
            continue;
        }
        // Values longer than the template's own can push the text over the limit even though the
        // template was within it, so the size is checked again for each unit.
        if (edit.text.size() > kConfigFileReadLimit) {
            problems.push_back(
                AtLine(csv, unit.line, Say(kTooLong, {{"limit", std::to_string(kConfigFileReadLimit)}})));
            continue;
        }
        // Named by position, so the first unit gets unit-1.cfg. The port would not do as a name,
        // since units found by value are matched to their ports only after this step.
        const std::string path = folder + "/unit-" + std::to_string(k + 1) + ".cfg";
        std::string why;
        if (!WriteConfigFile(path, edit.text, &why)) {
            problems.push_back(Say(kCannotWrite, {{"file", path}, {"why", FileReason(why)}}));
            continue;
        }
        files[k] = path;
    }
    return problems;
}

// The texts of what a unit does, in the run's language.
const CliText kWaiting{"waiting", "等待中"};
const CliText kLoggingIn{"logging in", "登录中"};
const CliText kLoggingOut{"logging out", "退出中"};

// Runs the units' dtucfg and keeps the board up to date; the results, in the units' order.
std::vector<UnitResult> RunWithBoard(CCliSession& session, const std::vector<std::string>& ports,
                                     const std::vector<int>& lines, std::vector<UnitProcess>& processes,
                                     UnitReportKind kind, std::vector<UnitLine> shown = {})
{
    const CliOptions& o = session.Options();
    CUnitBoard board(stderr, CUnitBoard::LiveOn(stderr), o.quiet);
    // With no lines handed in, there is one waiting line per port. Lines that ProvisionVerb
    // prepared already name the device, and only their state text is set. Either way shown needs
    // one entry per process, as the loop below indexes it by k.
    if (shown.empty())
        for (const std::string& port : ports) shown.push_back({port, "", Say(kWaiting)});
    for (UnitLine& line : shown) line.doing = Say(kWaiting);
    board.SetUnits(shown);
    std::vector<UnitResult> results(processes.size());
    for (std::size_t k = 0; k < processes.size(); ++k) {
        results[k].port = ports[k];
        results[k].line = lines[k];
        // The text is "type id", split at the first space. If the type is unknown the text begins
        // with the space, so " 123" gives an empty type and the id "123". This fills the result
        // even for a unit that ends before its run names the device.
        const std::size_t space = shown[k].device.find(' ');
        if (space != std::string::npos) {
            results[k].deviceType = shown[k].device.substr(0, space);
            results[k].id = shown[k].device.substr(space + 1);
        }
    }
    // The hooks hold references to the board, the results and the processes of this call, so they
    // must not be kept beyond RunUnits.
    UnitRunHooks hooks;
    hooks.started = [&](std::size_t k) {
        board.Unit(k).state = UnitLine::Working;
        board.Unit(k).doing = Say(kLoggingIn);
        board.Changed();
    };
    hooks.event = [&](std::size_t k, const nlohmann::json& event) {
        UnitLine& line = board.Unit(k);
        // An event may carry several of these keys, and each is looked at on its own. An empty
        // progress text leaves the line as it was, and a logout phase comes second so that it wins
        // over a progress text in the same event.
        if (const auto it = event.find("progress");
            it != event.end() && it->is_string() && !it->get<std::string>().empty())
            line.doing = it->get<std::string>();
        if (const auto it = event.find("phase"); it != event.end() && *it == "logout") line.doing = Say(kLoggingOut);
        if (const auto it = event.find("message"); it != event.end() && it->is_string())
            results[k].messages.push_back(it->get<std::string>());
        // What the device says of itself replaces the type and id taken from the board's line at
        // the start.
        if (const auto it = event.find("device_type"); it != event.end() && it->is_string()) {
            results[k].deviceType = it->get<std::string>();
            results[k].id = event.value("id", "");
            line.device = results[k].deviceType + " " + results[k].id;
        }
        board.Changed();
    };
    hooks.ended = [&](std::size_t k) {
        // The result has to be filled from the child's output first, because the end text on the
        // board is made from it.
        ReadUnitOutput(processes[k], kind, results[k]);
        board.Unit(k).doing = UnitEndText(results[k], kind);
        board.Ended(k);
        // --verbose: each unit's log, once it ended, under its port.
        if (o.verbose && !processes[k].err.empty()) {
            std::istringstream err(processes[k].err);
            for (std::string line; std::getline(err, line);)
                std::fprintf(stderr, "%s: %s\n", ports[k].c_str(), line.c_str());
        }
    };
    hooks.tick = [&] { board.Draw(); };
    hooks.interrupted = [] { return CCliSession::InterruptRequested(); };
    RunUnits(UnitProgram(), processes, o.jobs, hooks);
    board.Finish();
    return results;
}

int EndStatus(CCliSession& session, const std::vector<UnitResult>& results)
{
    constexpr CliText kFailed{"{failed} of {total} units did not end well", "{total} 台设备中有 {failed} 台未成功"};
    constexpr CliText kInterrupted{"interrupted", "已中断"};
    // An interruption comes before the count of failures, so a run stopped by the user does not
    // end with the status of failed units.
    if (CCliSession::InterruptRequested()) return session.Fail(CLI_INTERRUPTED, Say(kInterrupted));
    const std::size_t failed = static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(), [](const UnitResult& r) { return !r.ok; }));
    if (failed == 0) return CLI_OK;
    // Quiet drops only the sentence; the status still tells of the failure. One bad unit among
    // five gives "1 of 5 units did not end well" and CLI_FAILED.
    if (!session.Options().quiet)
        std::fprintf(
            stderr, "dtucfg: %s\n",
            Say(kFailed, {{"failed", std::to_string(failed)}, {"total", std::to_string(results.size())}}).c_str());
    return CLI_FAILED;
}

// The identity a backup's name would carry, from what `show --json` printed.
std::string IdentityOfValues(const std::map<std::string, std::string>& values)
{
    // The order is the preference: the second name counts only if the first is absent or empty.
    // With neither, the result is an empty string.
    for (const char* name : {"Modem'sID number", "Dtu manage id"})
        if (const auto it = values.find(name); it != values.end() && !it->second.empty()) return it->second;
    return "";
}

// match:NAME: every port's device read (and left as found); what each holds.
std::vector<FoundDevice> FindDevices(CCliSession& session, const std::vector<std::string>& ports)
{
    std::vector<UnitProcess> processes;
    for (const std::string& port : ports) {
        UnitProcess p;
        p.arguments = UnitArguments(session.Options(), port);
        // Added whatever this run's own options are, so that matching does not depend on whether
        // the user asked to see secrets.
        p.arguments.insert(p.arguments.end(), {"--show-secrets", "show"});
        processes.push_back(std::move(p));
    }
    // The zeros stand in for line numbers, as these runs belong to ports and not to rows of a
    // table.
    const std::vector<UnitResult> read =
        RunWithBoard(session, ports, std::vector<int>(ports.size(), 0), processes, UnitReportKind::Read);
    std::vector<FoundDevice> found;
    for (std::size_t k = 0; k < ports.size(); ++k) {
        FoundDevice device;
        device.port = ports[k];
        // With exceptions turned off, output that is not JSON gives a discarded value, which is no
        // object. Such a device counts as unread, like one whose run failed, and still gets its
        // entry in the list.
        const nlohmann::json values = nlohmann::json::parse(processes[k].out, nullptr, false);
        device.read = read[k].ok && values.is_object();
        if (device.read)
            for (const auto& [name, value] : values.items())
                if (value.is_string()) device.values[name] = value.get<std::string>();
        device.why = read[k].message;
        found.push_back(std::move(device));
    }
    return found;
}

}  // namespace

int ProvisionVerb(CCliSession& session)
{
    constexpr CliText kNoConfiguration{"{file} holds no configuration (no \"Access Point Name:\" and values)",
                                       "{file} 不含配置（没有“Access Point Name:”及其值）"};
    constexpr CliText kCut{"{file} is longer than the {limit} bytes a load reads",
                           "{file} 超过加载读取的 {limit} 字节"};
    constexpr CliText kNoPorts{"no serial port to work on", "没有可用的串口"};
    constexpr CliText kNoFolder{"no private folder for the units' files: {why}",
                                "无法为各设备的文件建立私有文件夹：{why}"};
    const CliOptions& o = session.Options();
    const std::string& argument = o.argument;
    const std::string shown = CCliStreams::Shown(argument);
    std::string why;
    const std::optional<std::string> templatePath = session.Streams().ForReading(argument, why);
    bool cut = false;
    // If the path could not be had, why already holds the reason from ForReading; otherwise
    // ReadConfigFile gets to set it. One check below covers both.
    const std::optional<std::string> reply = templatePath ? ReadConfigFile(*templatePath, &why, &cut) : std::nullopt;
    if (!reply) return session.Fail(CLI_USAGE, Say(kCannotRead, {{"file", shown}, {"why", FileReason(why)}}));
    const LoadedFile loaded = ReadLoadedFile(*templatePath, *reply);
    if (loaded.rows.empty()) return session.Fail(CLI_USAGE, Say(kNoConfiguration, {{"file", shown}}));
    // A template cut at the limit would be loaded without its end, so it is refused here, before
    // any port is used.
    if (cut || loaded.read.cut)
        return session.Fail(CLI_USAGE, Say(kCut, {{"file", shown}, {"limit", std::to_string(kConfigFileReadLimit)}}));

    const std::vector<std::string> ports = RunPorts(o);
    if (ports.empty()) return session.Fail(CLI_NO_DEVICE, Say(kNoPorts));
    ProvisionUnits units = UnitsOfPorts(ports);
    const std::string csvShown = o.varsFile.empty() ? std::string() : CCliStreams::Shown(o.varsFile);
    if (!o.varsFile.empty()) {
        const std::optional<std::string> text = ReadTextFile(session, o.varsFile, why);
        if (!text) return session.Fail(CLI_USAGE, Say(kCannotRead, {{"file", csvShown}, {"why", FileReason(why)}}));
        CsvTable table;
        CsvProblem problem;
        // A problem without a line of its own, told by a line number of 0, is shown after the
        // file's name alone.
        if (!ReadCsv(*text, table, problem))
            return Problems(session, {problem.line > 0 ? AtLine(csvShown, problem.line, problem.what)
                                                       : csvShown + ": " + problem.what});
        // The table decides which units there are, so the one-per-port list made above is dropped
        // and not added to.
        units = {};
        if (const auto problems = UnitsOfTable(table, csvShown, ports, o.allPorts, units); !problems.empty())
            return Problems(session, problems);
    }
    // The children read their files from this folder, so it has to live until RunWithBoard has
    // returned. As a local of the verb it also goes on each early return.
    const CPrivateFolder folder;
    if (folder.Path().empty()) return session.Fail(CLI_USAGE, Say(kNoFolder, {{"why", SystemReason(errno)}}));
    std::vector<std::string> files;
    if (const auto problems = MakeUnitFiles(session, *reply, csvShown, units, folder.Path(), files); !problems.empty())
        return Problems(session, problems);

    // Units found by a value: every port read first, nothing written before each row has its unit.
    std::vector<UnitLine> found;
    if (!units.matchName.empty()) {
        const std::vector<FoundDevice> devices = FindDevices(session, ports);
        // An interrupted reading may leave devices unread, and matching against those would report
        // rows as problems that are none.
        if (CCliSession::InterruptRequested()) return EndStatus(session, {});
        if (const auto problems = MatchUnits(units, devices, csvShown); !problems.empty())
            return Problems(session, problems);
        // Built in the units' order, since RunWithBoard pairs these lines with the processes by
        // index.
        for (const ProvisionUnit& unit : units.units) {
            const auto device =
                std::find_if(devices.begin(), devices.end(), [&](const FoundDevice& d) { return d.port == unit.port; });
            const auto type = device->values.find("Device Type");
            const std::string id = IdentityOfValues(device->values);
            found.push_back({unit.port, (type != device->values.end() ? type->second : "") + " " + id, ""});
        }
    }

    std::vector<UnitProcess> processes;
    std::vector<std::string> unitPorts;
    std::vector<int> lines;
    for (std::size_t k = 0; k < units.units.size(); ++k) {
        const ProvisionUnit& unit = units.units[k];
        UnitProcess p;
        p.arguments = UnitArguments(o, unit.port);
        // Hands the child the name and value its unit was found by, in the form NAME=value, along
        // with the port that the earlier reading gave.
        if (!units.matchName.empty())
            p.arguments.insert(p.arguments.end(), {"--unit-expect", units.matchName + "=" + unit.matchValue});
        if (o.dryRun) p.arguments.push_back("--dry-run");
        // The verb and its file come last, after all options. A unit without a file of its own
        // loads the template's path.
        p.arguments.insert(p.arguments.end(), {"load", files[k].empty() ? *templatePath : files[k]});
        processes.push_back(std::move(p));
        unitPorts.push_back(unit.port);
        lines.push_back(unit.line);
    }
    const UnitReportKind kind = o.dryRun ? UnitReportKind::DryRun : UnitReportKind::Provision;
    const std::vector<UnitResult> results = RunWithBoard(session, unitPorts, lines, processes, kind, found);
    PrintUnitResults(results, kind, o.json);
    return EndStatus(session, results);
}

int CollectVerb(CCliSession& session)
{
    constexpr CliText kNotFolder{"{folder} is not a folder", "{folder} 不是文件夹"};
    constexpr CliText kNoPorts{"no serial port to work on", "没有可用的串口"};
    const CliOptions& o = session.Options();
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(o.argument, ec);
    // A folder that does not exist yet is let through; only something else under that name is
    // refused, once for the whole run instead of by each child.
    if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec))
        return session.Fail(CLI_USAGE, Say(kNotFolder, {{"folder", o.argument}}));
    const std::vector<std::string> ports = RunPorts(o);
    if (ports.empty()) return session.Fail(CLI_NO_DEVICE, Say(kNoPorts));
    std::vector<UnitProcess> processes;
    for (const std::string& port : ports) {
        UnitProcess p;
        p.arguments = UnitArguments(o, port);
        p.arguments.insert(p.arguments.end(), {"collect-unit", folder.string()});
        processes.push_back(std::move(p));
    }
    const std::vector<UnitResult> results =
        RunWithBoard(session, ports, std::vector<int>(ports.size(), 0), processes, UnitReportKind::Collect);
    PrintUnitResults(results, UnitReportKind::Collect, o.json);
    return EndStatus(session, results);
}

int CollectUnitVerb(CCliSession& session)
{
    constexpr CliText kNoConfiguration{"the device's answer held no configuration", "设备的应答不含配置"};
    constexpr CliText kCannotWrite{"cannot write into {folder}: {why}", "无法写入 {folder}：{why}"};
    const CliJobRun run = session.RunCommand("Load");
    // Only a run judged good goes on, and the answer of its last command is used without a further
    // check.
    if (const int status = session.Judge(run); status != CLI_OK) return status;
    // The reply as "Save file" keeps it: the answer as the receive buffer held it.
    const std::string& reply = run.Last()->answer;
    CParameterTable table;
    table.BuildParameterTable();
    bool bg36 = false;
    // Reading the reply also fills the table, and the identity for the file's name is taken from
    // there, so this has to come before BackupIdentityOf.
    if (!ReadShowReply(reply.data(), reply.size(), table, bg36).found)
        return session.Fail(CLI_FAILED, Say(kNoConfiguration));
    const BackupIdentity identity = BackupIdentityOf(table);
    const std::string& folder = session.Options().argument;
    // The name comes from the identity and the attempt number, so a further attempt can ask for a
    // different name. The folder is the path that CollectVerb made absolute.
    const BackupResult saved =
        WriteNewConfigFile(folder, reply, [&](int attempt) { return CollectedFileName(identity, attempt); });
    if (!saved.ok())
        return session.Fail(CLI_USAGE, Say(kCannotWrite, {{"folder", folder}, {"why", FileReason(saved.error)}}));
    // The parent passes --json and so gets the object; the bare path is for a run without it. The
    // identity is in the device's code page and is turned into readable text for the output.
    if (session.Options().json)
        PrintJsonResult({{"path", saved.path},
                         {"device_type", DeviceCodePage().ToPerson(identity.deviceType)},
                         {"id", DeviceCodePage().ToPerson(identity.id)}});
    else std::printf("%s\n", saved.path.c_str());
    return CLI_OK;
}
