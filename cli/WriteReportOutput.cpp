/*
 * Turns a finished or planned run of writes into what the user sees and into an exit status. A
 * report goes to stdout first, as text lines or as one JSON object, and the failures are then said
 * through session.Fail, so the verdicts are out whatever status follows. Text and JSON build their
 * values and commands with the same two helpers, which keeps passwords masked alike in both.
 * Nothing here talks to the device or changes the report. The session supplies the options (json,
 * quiet, showSecrets) that choose the form.
 */
#include "cli/WriteReportOutput.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "link/LogMask.h"
#include "params/CodePage.h"
#include "params/Secrets.h"

namespace {

// Each text is an English and Chinese pair. The names in braces must be the same in both and match
// the keys given to Say where the text is used.
constexpr CliText kBackup{"backup of the device's configuration: {path}", "设备配置的备份：{path}"};
constexpr CliText kBackupFailed{"the device's configuration could not be backed up ({why}): nothing was written",
                                "无法备份设备配置（{why}）：未写入任何设置"};
constexpr CliText kSummary{"settings written: {written}, confirmed: {confirmed}",
                           "已写入 {written} 项设置，{confirmed} 项校验一致"};
constexpr CliText kUnchecked{"settings written: {written} (not checked)", "已写入 {written} 项设置（未校验）"};
// The Chinese puts {total} before {bad}; the values are passed with their names, so the order may
// differ between languages.
constexpr CliText kFailed{"{bad} of {total} writes were refused, not answered, not sent or differ",
                          "{total} 项写入中有 {bad} 项被拒绝、无应答、未发送或不一致"};
constexpr CliText kPortClosed{"the writes stopped: the serial port closed", "写入已中止：串口已关闭"};
constexpr CliText kLeftSetting{"the writes stopped: the device left its setting mode",
                               "写入已中止：设备已退出设置模式"};
constexpr CliText kGaveUp{"the writes stopped: no answer within --timeout", "写入已中止：在 --timeout 内无应答"};
constexpr CliText kCheckFailed{"the read after the writes did not carry the configuration: the writes were not checked",
                               "写入后的读取未包含配置：写入未经校验"};
constexpr CliText kNothing{"nothing to write: the device holds these values already", "无需写入：设备已是这些值"};
constexpr CliText kLeftOut{"not written: \"{name}\" ({why})", "未写入：“{name}”（{why}）"};

// Strips only the end: "A=1\r\n" becomes "A=1", while line breaks inside a longer notice stay.
std::string WithoutLineEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// A value as it may be printed: a password masked, the device's bytes as text.
std::string Shown(const std::string& name, const std::string& value, bool showSecrets)
{
    // The name alone decides, and the mask is a fixed text, so neither the length of a password
    // nor an empty one shows.
    if (!showSecrets && IsSecretParameter(name)) return std::string(kMaskedValue);
    return DeviceCodePage().ToPerson(value);
}

// Rebuilds the command instead of printing it, because the raw one carries the value in clear.
// What stands up to and including the first '=' is kept and Shown supplies the rest: "X=abc" with
// a secret name gives "X=" and the mask. Without a '=', npos + 1 wraps to 0, the prefix is empty
// and only the shown value is left.
std::string ShownCommand(const PlannedWrite& write, bool showSecrets)
{
    const std::string command = WithoutLineEnd(write.command);
    return command.substr(0, command.find('=') + 1) + Shown(write.name, write.value, showSecrets);
}

// Fixed English words for the "end" field of the JSON, kept out of the translated texts so that
// scripts read the same word in either language.
const char* EndWord(WriteRunEnd end)
{
    switch (end) {
    case WriteRunEnd::Done: return "done";
    case WriteRunEnd::NoConfiguration: return "no configuration";
    case WriteRunEnd::BackupFailed: return "backup failed";
    case WriteRunEnd::NotLoaded: return "not loaded";
    case WriteRunEnd::NotConfirmed: return "not confirmed";
    case WriteRunEnd::Declined: return "declined";
    case WriteRunEnd::PortClosed: return "port closed";
    case WriteRunEnd::DeviceLost: return "device lost";
    case WriteRunEnd::LeftSettingMode: return "left setting mode";
    case WriteRunEnd::GaveUp: return "no answer";
    case WriteRunEnd::CheckFailed: return "check failed";
    }
    // Reached only by a value that no case names; an enumerator added without a case here would be
    // reported as "done".
    return "done";
}

void PrintJson(const CCliSession& session, const WriteReport& report)
{
    const bool secrets = session.Options().showSecrets;
    // Made an array explicitly, so that a run without writes gives [] and not null.
    nlohmann::ordered_json writes = nlohmann::ordered_json::array();
    for (const WriteOutcome& w : report.writes) {
        nlohmann::ordered_json item = {{"setting", w.write.name},
                                       {"command", ShownCommand(w.write, secrets)},
                                       {"value", Shown(w.write.name, w.write.value, secrets)},
                                       {"verdict", VerdictWord(w.verdict)},
                                       {"check", CheckWord(w.check)}};
        // The verdict and the check are separate fields here, so an accepted write can also carry
        // "differs"; only then is the device's own value added.
        if (w.check == WriteCheck::Differs) item["reported"] = Shown(w.write.name, w.reported, secrets);
        if (!w.write.via.empty()) item["via"] = w.write.via;
        writes.push_back(std::move(item));
    }
    nlohmann::ordered_json leftOut = nlohmann::ordered_json::array();
    for (const LeftOutSetting& l : report.leftOut)
        leftOut.push_back({{"setting", l.name},
                           {"file", Shown(l.name, l.fileValue, secrets)},
                           {"device", Shown(l.name, l.deviceValue, secrets)},
                           {"why", l.why}});
    nlohmann::ordered_json refused = nlohmann::ordered_json::array();
    for (const std::string& notice : report.notices) refused.push_back(WithoutLineEnd(notice));
    nlohmann::ordered_json object = {
        {"backup",
         report.backupPath.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(report.backupPath)},
        {"checked", report.verify && report.end == WriteRunEnd::Done},  // a run cut short checked nothing
        {"writes", writes},
        {"not_written", leftOut},
        {"refused_values", refused},
        {"end", EndWord(report.end)}};
    PrintJsonResult(object);
}

void PrintText(const CCliSession& session, const WriteReport& report)
{
    const bool secrets = session.Options().showSecrets;
    for (const WriteOutcome& w : report.writes) {
        const std::string command = ShownCommand(w.write, secrets);
        // One word a line: a differing check takes the place of the verdict, so such a write is
        // not listed as accepted.
        if (w.check == WriteCheck::Differs)
            std::printf("differs %s (the device reports \"%s\")\n", command.c_str(),
                        Shown(w.write.name, w.reported, secrets).c_str());
        else std::printf("%s %s\n", VerdictWord(w.verdict), command.c_str());
    }
}

}  // namespace

std::string LeftOutText(const LeftOutSetting& left)
{
    return Say(kLeftOut, {{"name", left.name}, {"why", left.why}});
}

void PrintPlannedWrites(const CCliSession& session, const std::vector<PlannedWrite>& writes)
{
    const bool secrets = session.Options().showSecrets;
    if (session.Options().json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const PlannedWrite& w : writes) {
            nlohmann::ordered_json item = {{"setting", w.name},
                                           {"command", ShownCommand(w, secrets)},
                                           {"value", Shown(w.name, w.value, secrets)},
                                           {"device_value", Shown(w.name, w.deviceValue, secrets)}};
            // Present only when there is something to say, as in the report's JSON; readers must
            // allow for the key being absent.
            if (!w.via.empty()) item["via"] = w.via;
            list.push_back(std::move(item));
        }
        PrintJsonResult({{"writes", list}});
        return;
    }
    for (const PlannedWrite& w : writes) std::printf("%s\n", ShownCommand(w, secrets).c_str());
}

void PrintNothingToWrite(const CCliSession& session)
{
    // Silence would leave a technician wondering whether anything happened.
    if (!session.Options().quiet) std::fprintf(stderr, "dtucfg: %s\n", Say(kNothing).c_str());
}

int PrintWriteReport(CCliSession& session, const WriteReport& report)
{
    if (!report.backupPath.empty() && !session.Options().quiet)
        std::fprintf(stderr, "dtucfg: %s\n", Say(kBackup, {{"path", report.backupPath}}).c_str());
    if (session.Options().json) PrintJson(session, report);
    else PrintText(session, report);

    int usage = CLI_OK;
    for (const std::string& notice : report.notices) usage = session.Fail(CLI_USAGE, WithoutLineEnd(notice));
    for (const LeftOutSetting& l : report.leftOut)
        usage = session.Fail(CLI_USAGE, Say(kLeftOut, {{"name", l.name}, {"why", l.why}}));
    // Returns before the counting below, as no write was sent: a count of failed writes would only
    // repeat the cause. Notices and left-out settings have been said by now.
    if (report.end == WriteRunEnd::BackupFailed)
        return session.Fail(CLI_USAGE, Say(kBackupFailed, {{"why", FileReason(report.backupError)}}));

    const std::size_t total = report.writes.size();
    const std::size_t accepted = report.Count(WriteVerdict::Accepted);
    const std::size_t differ = report.Count(WriteCheck::Differs);
    int failed = CLI_OK;
    switch (report.end) {
    case WriteRunEnd::PortClosed: failed = session.Fail(CLI_FAILED, Say(kPortClosed)); break;
    case WriteRunEnd::LeftSettingMode: failed = session.Fail(CLI_FAILED, Say(kLeftSetting)); break;
    case WriteRunEnd::GaveUp: failed = session.Fail(CLI_FAILED, Say(kGaveUp)); break;
    case WriteRunEnd::CheckFailed: failed = session.Fail(CLI_FAILED, Say(kCheckFailed)); break;
    case WriteRunEnd::Declined: failed = CLI_FAILED; break;  // whoever declined said why
    // The other ends add no message here; for DeviceLost, WriteChanges calls session.DeviceLost()
    // after this report and returns its status.
    default: break;
    }
    // Comes on top of a message from the switch: first why the run stopped, then how many writes
    // it cost. With 5 writes, 4 accepted and 1 of those differing, bad is 5 - 4 + 1 = 2. The sum
    // counts a write once as long as only accepted writes can differ.
    if (total > 0 && (accepted < total || differ > 0)) {
        failed = session.Fail(CLI_FAILED, Say(kFailed, {{"bad", std::to_string(total - accepted + differ)},
                                                        {"total", std::to_string(total)}}));
    } else if (total > 0 && failed == CLI_OK && !session.Options().quiet) {
        // Without a check the summary must not claim confirmed values, so it has a text of its
        // own.
        const bool checked = report.verify && report.end != WriteRunEnd::CheckFailed;
        const std::string line =
            checked ? Say(kSummary, {{"written", std::to_string(accepted)},
                                     {"confirmed", std::to_string(report.Count(WriteCheck::Confirmed))}})
                    : Say(kUnchecked, {{"written", std::to_string(accepted)}});
        std::fprintf(stderr, "dtucfg: %s\n", line.c_str());
    }
    // Usage trouble outranks failed writes: one left-out setting and one refused write give both
    // messages, but the status of the left-out setting.
    return usage != CLI_OK ? usage : failed;
}
