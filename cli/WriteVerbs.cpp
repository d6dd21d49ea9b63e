#include "cli/WriteVerbs.h"

#include "app/FormFile.h"
#include "app/Frame.h"
#include "app/settings/Settings.h"
#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "cli/ParameterOutput.h"
#include "cli/SettingValues.h"
#include "cli/WriteReportOutput.h"
#include "link/LogMask.h"
#include "params/Backups.h"
#include "params/ConfigFile.h"
#include "params/FileLoad.h"
#include "params/SavePass.h"
#include "params/Secrets.h"
#include "params/ShowReply.h"
#include "ui/MessageLoop.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>

namespace {

constexpr auto kSettle = std::chrono::seconds(5);

std::string WithoutLineEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

CCliDialogs* Dialogs()
{
    return dynamic_cast<CCliDialogs*>(&GetDialogs());
}

constexpr CliText kCannotRead{"cannot read {file}: {why}", "无法读取 {file}：{why}"};

// The file as the window's load reads it, into a table of its own; `readable` is the path that
// holds it ("-" and pipes are read into a file of the run's own). False after a message.
// The file as the window's load reads it: the rows it carries. False after a message; a file
// longer than what a load reads is said and, with failCut, false too (else `status` tells).
bool ReadFileConfiguration(CCliSession& session, const std::string& argument, ParameterValues& values, int& status,
                           std::string* readable = nullptr, bool failCut = false)
{
    constexpr CliText kNoConfiguration{"{file} holds no configuration (no \"Access Point Name:\" and values)",
                                       "{file} 不含配置（没有“Access Point Name:”及其值）"};
    const std::string shown = CCliStreams::Shown(argument);
    std::string why;
    const std::optional<std::string> path = session.Streams().ForReading(argument, why);
    constexpr CliText kCut{"{file} is longer than the {limit} bytes a load reads: it was cut at \"{name}\"",
                           "{file} 超过加载读取的 {limit} 字节：在“{name}”处被截断"};
    bool cut = false;
    const std::optional<std::string> text = path ? ReadConfigFile(*path, &why, &cut) : std::nullopt;
    if (!text) {
        status = session.Fail(CLI_USAGE, Say(kCannotRead, {{"file", shown}, {"why", FileReason(why)}}));
        return false;
    }
    const LoadedFile file = ReadLoadedFile(*path, *text);
    if (file.rows.empty()) {
        status = session.Fail(CLI_USAGE, Say(kNoConfiguration, {{"file", shown}}));
        return false;
    }
    // Only the rows the file carries: the others a load leaves as the device has them.
    values.clear();
    for (const auto& [name, value] : ConfigurationOf(file.table))
        if (file.rows.count(name)) values.emplace_back(name, value);
    if (readable) *readable = *path;
    // What was read is still given, but the run fails: the file holds more than it shows.
    if (cut || file.read.cut) {
        const std::size_t limit = cut ? kConfigFileReadLimit : kShowReadLimit;
        status = session.Fail(
            CLI_USAGE, Say(kCut, {{"file", shown}, {"limit", std::to_string(limit)}, {"name", file.read.lastRow}}));
        return !failCut;
    }
    return true;
}

// Reads the device into the form and the table, as the "Read" button does.
int ReadDevice(CCliSession& session)
{
    if (const int status = session.Judge(session.RunCommand("Load")); status != CLI_OK) return status;
    Settle(session);
    return CLI_OK;
}

// Clicks a file button and answers its dialog with the path; the jobs it leads to are waited
// for. The run counts as started once the dialog was shown.
CliJobRun RunFileButton(CCliSession& session, const char* button, const std::string& path)
{
    CCliDialogs* dialogs = Dialogs();
    const int asked = dialogs ? dialogs->Asked() : 0;
    if (dialogs) dialogs->Answer(path);
    bool pressed = false;
    CliJobRun run = session.RunJobs([&] {
        // The button posts its message; the dialog comes when the frame handles it.
        pressed =
            session.Press(button) && session.PumpUntil([&] { return dialogs && dialogs->Asked() > asked; }, kSettle);
    });
    run.control = button;
    run.started = pressed;
    return run;
}

// A run that must have started and finished, every job but the writes answered in time (the
// writes are reported one by one).
int JudgeAnswered(CCliSession& session, const CliJobRun& run)
{
    if (!run.started || !run.finished) return session.Judge(run);
    for (const JobResult& result : run.results)
        if (result.job.kind != KIND_WRITE && result.outcome != JobOutcome::Answered) return session.Judge(run);
    return CLI_OK;
}

// Presses the control that starts a run of writes (by `save`) and waits for the run's report:
// --timeout bounds each answer, and whatever ends the run, every queued write is printed with
// its verdict. With --dry-run the Save rules' writes are printed and nothing is sent.
// nothingToWrite: the rules found every value in place (nothing planned, refused or left out).
int WriteChanges(CCliSession& session, const std::function<CliJobRun()>& save, int status, bool& nothingToWrite)
{
    CK7T40FrameWnd& frame = session.Frame();
    std::vector<PlannedWrite> planned;
    std::vector<std::string> notices;
    bool blocked = false;
    std::optional<WriteReport> report;
    const bool dryRun = session.Options().dryRun;
    if (session.Options().noVerify) frame.SetVerifyWrites(false);
    frame.SetSaveHooks({.dryRun = dryRun,
                        .plan =
                            [&](const WritePlan& plan) {
                                planned.insert(planned.end(), plan.writes.begin(), plan.writes.end());
                                notices.insert(notices.end(), plan.notices.begin(), plan.notices.end());
                                blocked = blocked || plan.blocked;
                            },
                        .approve = session.WriteApproval()});
    frame.SetWriteReportObserver([&](const WriteReport& r) { report = r; });
    constexpr CliText kOtherModel{"not loaded: the file was made for another device type or radio module (--force "
                                  "writes the settings this device offers)",
                                  "未加载：该文件是为其他设备型号或无线模块制作的（--force 写入本设备提供的设置）"};
    const CliJobRun run = save();
    // A load's device read and layout, then its run, each answer within --timeout; the port
    // went, or the wait gave up: the run names what it did not send once the job in flight is
    // over, or now.
    session.PumpUntilDone([&] { return report.has_value() || !(frame.WriteRunActive() || frame.LoadPending()); });
    if (!report && frame.WriteRunActive()) frame.StopWriteRun(WriteRunEnd::GaveUp);
    if (!report && frame.WriteRunActive()) session.PumpUntil([&] { return report.has_value(); }, kSettle);
    if (!report && frame.WriteRunActive()) frame.CutWriteRun(WriteRunEnd::GaveUp);
    frame.SetSaveHooks({});
    frame.SetWriteReportObserver({});

    nothingToWrite = planned.empty() && notices.empty() && (!report || report->leftOut.empty());
    if (dryRun) {
        if (const int judged = JudgeAnswered(session, run); judged != CLI_OK) return judged;
        PrintPlannedWrites(session, planned);
        for (const std::string& notice : notices)
            status = session.Fail(blocked ? CLI_FAILED : CLI_USAGE, WithoutLineEnd(notice));
        if (report)
            for (const LeftOutSetting& left : report->leftOut) status = session.Fail(CLI_USAGE, LeftOutText(left));
        if (report && report->end == WriteRunEnd::NotLoaded) return session.Fail(CLI_USAGE, Say(kOtherModel));
        return status;
    }
    if (!report) return JudgeAnswered(session, run) != CLI_OK ? JudgeAnswered(session, run) : status;
    if (report->end == WriteRunEnd::NoConfiguration) {
        for (const std::string& notice : report->notices) session.Fail(CLI_FAILED, WithoutLineEnd(notice));
        return CLI_FAILED;
    }
    if (report->end == WriteRunEnd::NotLoaded) return session.Fail(CLI_USAGE, Say(kOtherModel));
    const int written = PrintWriteReport(session, *report);
    if (report->end == WriteRunEnd::DeviceLost) return session.DeviceLost();
    return status != CLI_OK ? status : written;
}

}  // namespace

bool DiffNeedsDevice(const std::vector<std::string>& arguments)
{
    return arguments.size() == 1;
}

namespace {

// The NAME=VALUE arguments of a verb: each a pair, each name a setting of the form.
std::string CheckSettingArguments(const std::vector<std::string>& arguments, const char* verb)
{
    constexpr CliText kNotAPair{"{verb} takes NAME=VALUE, not \"{argument}\"",
                                "{verb} 需要“名称=值”，而不是“{argument}”"};
    constexpr CliText kNoParameter{"no parameter \"{name}\" (dtucfg show lists them)",
                                   "没有参数“{name}”（dtucfg show 会列出参数）"};
    CParameterTable table;
    table.BuildParameterTable();
    for (const std::string& argument : arguments) {
        const std::size_t eq = argument.find('=');
        if (eq == std::string::npos || eq == 0) return Say(kNotAPair, {{"verb", verb}, {"argument", argument}});
        const std::string name = argument.substr(0, eq);
        if (!IsFormParameter(table.FindParameter(name))) return Say(kNoParameter, {{"name", name}});
    }
    return "";
}

std::vector<SettingValue> SettingValues(std::vector<std::string>::const_iterator first,
                                        std::vector<std::string>::const_iterator last)
{
    std::vector<SettingValue> values;
    for (; first != last; ++first) {
        const std::size_t eq = first->find('=');
        values.push_back({first->substr(0, eq), first->substr(eq + 1)});
    }
    return values;
}

}  // namespace

std::string CheckSetArguments(const std::vector<std::string>& arguments)
{
    return CheckSettingArguments(arguments, "set");
}

std::string CheckEditArguments(const std::vector<std::string>& arguments)
{
    constexpr CliText kNoValues{"edit takes the file and then NAME=VALUE, at least one",
                                "edit 需要文件，然后至少一个“名称=值”"};
    if (arguments.size() < 2) return Say(kNoValues);
    return CheckSettingArguments({arguments.begin() + 1, arguments.end()}, "edit");
}

int DumpVerb(CCliSession& session)
{
    ParameterValues values;
    int status = CLI_OK;
    if (!ReadFileConfiguration(session, session.Options().argument, values, status)) return status;
    PrintParameters(values, session.Options().json, session.Options().showSecrets);
    return status;
}

int DiffVerb(CCliSession& session)
{
    // As diff(1): 0 the same, 1 different, 2 or more trouble (a device that failed included).
    const std::vector<std::string>& files = session.Options().arguments;
    ParameterValues first;
    ParameterValues second;
    int status = CLI_OK;
    if (!ReadFileConfiguration(session, files[0], first, status)) return status;
    if (files.size() > 1) {
        if (!ReadFileConfiguration(session, files[1], second, status)) return status;
    } else {
        if (const int read = ReadDevice(session); read != CLI_OK) return read == CLI_FAILED ? CLI_USAGE : read;
        second = ConfigurationOf(session.Frame().Parameters());
    }
    // Against the device only what the file carries counts: a load leaves the rest.
    const std::vector<ParameterDifference> differences = Differences(first, second, files.size() > 1);
    PrintDifferences(differences, session.Options().json, session.Options().showSecrets);
    if (status != CLI_OK) return status;  // a file cut short: trouble, as in diff(1)
    return differences.empty() ? CLI_OK : CLI_FAILED;
}

int SaveVerb(CCliSession& session)
{
    constexpr CliText kCannotWrite{"cannot write {file}: {why}", "无法写入 {file}：{why}"};
    const std::string& argument = session.Options().argument;
    std::string why;
    // "-", /dev/stdout, a pipe: the frame saves into a file of the run's own, which then goes there.
    const std::optional<std::string> privateFile = session.Streams().WriteTarget(argument, why);
    if (!why.empty())
        return session.Fail(
            CLI_USAGE, Say(kCannotWrite, {{"file", CCliStreams::Shown(argument, true)}, {"why", FileReason(why)}}));
    CCliDialogs* dialogs = Dialogs();
    const int boxes = dialogs ? dialogs->Boxes() : 0;
    const CliJobRun run = RunFileButton(session, "SaveToFile", privateFile ? *privateFile : argument);
    if (const int status = JudgeAnswered(session, run); status != CLI_OK) return status;
    // The frame's box said on stderr why the file could not be written.
    if (dialogs && dialogs->Boxes() > boxes) return CLI_USAGE;
    if (privateFile && !session.Streams().Deliver(argument, *privateFile, why))
        return session.Fail(
            CLI_USAGE, Say(kCannotWrite, {{"file", CCliStreams::Shown(argument, true)}, {"why", FileReason(why)}}));
    return CLI_OK;
}

int LoadVerb(CCliSession& session)
{
    constexpr CliText kAgainstRules{"a value of the file goes against the form's rules (see above)",
                                    "文件中有值不符合表单规则（见上文）"};
    ParameterValues values;
    int status = CLI_OK;
    std::string path;
    if (!ReadFileConfiguration(session, session.Options().argument, values, status, &path, true)) return status;
    // A file made for another model: its settings this device offers, with --force only.
    session.Frame().SetOtherModelAnswer(session.Options().force);
    CCliDialogs* dialogs = Dialogs();
    const std::size_t boxes = dialogs ? dialogs->Texts().size() : 0;
    bool nothing = false;
    status = WriteChanges(
        session, [&] { return RunFileButton(session, "LoadFromFile", path); }, CLI_OK, nothing);
    // A layout rule that turned a value of the file back said so in its box (a server count of 0
    // outside the M5r20).
    const std::string refusal = GetLangText("Notify", "ServerCount");
    for (std::size_t k = boxes; dialogs && k < dialogs->Texts().size(); ++k)
        if (dialogs->Texts()[k] == refusal) status = session.Fail(CLI_USAGE, Say(kAgainstRules));
    if (status == CLI_OK && nothing) PrintNothingToWrite(session);
    return status;
}

int SetVerb(CCliSession& session)
{
    if (const int status = ReadDevice(session); status != CLI_OK) return status;
    const std::vector<std::string>& arguments = session.Options().arguments;
    const std::vector<SettingValue> values = SettingValues(arguments.begin(), arguments.end());
    int status = CLI_OK;
    for (const std::string& refusal : PutSettings(session, values)) status = session.Fail(CLI_USAGE, refusal);
    bool nothing = false;
    status = WriteChanges(
        session,
        [&] {
            CliJobRun run = session.RunJobs([&] { session.Press("Save"); });
            run.control = "Save";
            return run;
        },
        status, nothing);
    if (status == CLI_OK && nothing) PrintNothingToWrite(session);
    return status;
}

int EditVerb(CCliSession& session)
{
    constexpr CliText kIncomplete{"{file} holds no complete configuration: it cannot be edited",
                                  "{file} 不含完整的配置：无法编辑"};
    constexpr CliText kNotWritten{"{file} was not written", "未写入 {file}"};
    constexpr CliText kCannotCarry{"the file has no place for the value of \"{name}\"",
                                   "文件中没有放“{name}”的值的位置"};
    constexpr CliText kTooLong{"with these values the file would be longer than the {limit} bytes a load reads",
                               "放入这些值后文件将超过加载读取的 {limit} 字节"};
    constexpr CliText kCannotWrite{"cannot write {file}: {why}", "无法写入 {file}：{why}"};
    const std::vector<std::string>& arguments = session.Options().arguments;
    const std::string& input = arguments[0];
    const std::string& output = session.Options().output.empty() ? input : session.Options().output;
    const std::string shownOutput = CCliStreams::Shown(output, true);
    ParameterValues carried;
    int status = CLI_OK;
    std::string path;
    if (!ReadFileConfiguration(session, input, carried, status, &path, true)) return status;
    // The window's "Load file" with no device: the form follows the file's type and modes.
    CK7T40FrameWnd& frame = session.Frame();
    if (!frame.OpenConfigFileAt(path))
        return session.Fail(CLI_USAGE, Say(kIncomplete, {{"file", CCliStreams::Shown(input)}}));
    Settle(session);
    // A file is written whole or not at all: one refusal and nothing is.
    bool refused = false;
    for (const std::string& refusal : PutSettings(session, SettingValues(arguments.begin() + 1, arguments.end()))) {
        session.Fail(CLI_USAGE, refusal);
        refused = true;
    }
    const WritePlan plan = frame.PlanSave();
    for (const std::string& notice : plan.notices) {
        session.Fail(CLI_USAGE, WithoutLineEnd(notice));
        refused = true;
    }
    if (refused) return session.Fail(CLI_USAGE, Say(kNotWritten, {{"file", shownOutput}}));
    const FormFileText file = FileWithPlan(frame.OpenedConfigFile()->text, plan);
    if (file.problem == FormFileText::Problem::CannotCarry)
        session.Fail(CLI_USAGE, Say(kCannotCarry, {{"name", file.refused}}));
    if (file.problem == FormFileText::Problem::TooLong)
        session.Fail(CLI_USAGE, Say(kTooLong, {{"limit", std::to_string(kConfigFileReadLimit)}}));
    if (file.problem != FormFileText::Problem::None)
        return session.Fail(CLI_USAGE, Say(kNotWritten, {{"file", shownOutput}}));
    // "-", a pipe: written into a file of the run's own, which then goes there.
    std::string why;
    const std::optional<std::string> privateFile = session.Streams().WriteTarget(output, why);
    bool written = why.empty() && WriteConfigFile(privateFile ? *privateFile : output, file.text, &why);
    if (written && privateFile) written = session.Streams().Deliver(output, *privateFile, why);
    if (!written) return session.Fail(CLI_USAGE, Say(kCannotWrite, {{"file", shownOutput}, {"why", FileReason(why)}}));
    return CLI_OK;
}

int FactoryVerb(CCliSession& session)
{
    constexpr CliText kNotConfirmed{"the factory reset was not confirmed: nothing was sent",
                                    "未确认恢复出厂设置：未发送任何内容"};
    const CliJobRun run = session.RunCommand("RestoreFactory");
    // Pressed, and nothing queued: the question was answered no.
    if (run.started && run.results.empty()) return session.Fail(CLI_FAILED, Say(kNotConfirmed));
    return session.Judge(run);
}

int ClockVerb(CCliSession& session)
{
    return session.Judge(session.RunCommand("SetTime"));
}

int BackupsVerb(CCliSession& session)
{
    const std::string folder = BackupFolder();
    const std::vector<BackupEntry> backups = ListBackups(folder);
    if (session.Options().json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const BackupEntry& b : backups) {
            char time[32];
            std::tm tm{};
            gmtime_r(&b.time, &tm);
            std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%SZ", &tm);
            list.push_back({{"path", b.path}, {"time", time}});
        }
        PrintJsonResult({{"folder", folder}, {"backups", list}});
        return CLI_OK;
    }
    for (const BackupEntry& b : backups) std::printf("%s\n", b.path.c_str());
    return CLI_OK;
}
