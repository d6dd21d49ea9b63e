/*
 * Reads what each unit's own process printed into a UnitResult and reports the results as progress
 * text, a table or one JSON object. ReadUnitOutput has to run first: it sets the outcome, the
 * counts and the failure message that UnitEndText and PrintUnitResults then show without working
 * them out again. The report kind decides which fields are read and which columns or keys are
 * printed. Texts for people go through Say, while the JSON keys are fixed words.
 */
#include "cli/ProvisionReport.h"

#include "cli/CliOutput.h"
#include "cli/CliTexts.h"
#include "cli/TextColumns.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Marks the program's own messages on standard error; LastMessage passes over lines that do not
// begin with it.
constexpr std::string_view kPrefix = "dtucfg: ";

// The unit's last message, without the program's name (with --verbose its log comes between).
std::string LastMessage(const std::string& err)
{
    std::string last;
    // Without a final newline find returns npos, which min cuts to the text's length, so the last
    // line is read too and the loop then ends. From "dtucfg: a", a log line and "dtucfg: b" the
    // result is "b".
    for (std::size_t at = 0; at < err.size();) {
        const std::size_t end = std::min(err.find('\n', at), err.size());
        const std::string_view line = std::string_view(err).substr(at, end - at);
        if (line.substr(0, kPrefix.size()) == kPrefix) last = std::string(line.substr(kPrefix.size()));
        at = end + 1;
    }
    while (!last.empty() && last.back() == '\r') last.pop_back();
    return last;
}

// Gives "" for a missing key, for a value that is not a string and for a JSON value that is not an
// object, so callers can read a unit's output without checking its shape first.
std::string Text(const nlohmann::ordered_json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The order of the tests matters: with nothing accepted there is nothing to compare, and a
// difference is told before the checked flag is looked at. Accepted 5 and differ 2 give "2 differ"
// even when checked is true.
std::string CheckText(const UnitResult& r)
{
    constexpr CliText kConfirmed{"confirmed", "一致"};
    constexpr CliText kDiffer{"{count} differ", "{count} 项不一致"};
    constexpr CliText kNotChecked{"not checked", "未校验"};
    if (r.accepted == 0) return "-";
    if (r.differ > 0) return Say(kDiffer, {{"count", std::to_string(r.differ)}});
    return r.checked ? Say(kConfirmed) : Say(kNotChecked);
}

std::string ResultText(const UnitResult& r)
{
    constexpr CliText kOk{"ok", "成功"};
    constexpr CliText kFailed{"failed: {why}", "失败：{why}"};
    return r.ok ? Say(kOk) : Say(kFailed, {{"why", r.message}});
}

// Needs two passes, since a column's width is known only after its last row. Widths come from
// TextColumns and not from the byte length, because a Chinese heading takes more bytes in UTF-8
// than columns on the screen. The last cell of a row is not padded, so lines do not end in filler
// blanks.
void PrintTable(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (widths.size() <= c) widths.push_back(0);
            widths[c] = std::max(widths[c], TextColumns(row[c]));
        }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? FitColumns(row[c], widths[c], true) + "  " : row[c];
        std::printf("%s\n", line.c_str());
    }
}

nlohmann::ordered_json OrNull(const std::string& text)
{
    return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}

}  // namespace

// Counts are added to the result, not reset, so each result must be read once. The port, the line
// and the list of messages are left as the caller set them.
void ReadUnitOutput(const UnitProcess& process, UnitReportKind kind, UnitResult& r)
{
    r.ran = process.started;
    r.status = process.status;
    // A status of 0 is not enough; the process must also have ended.
    r.ok = process.ended && process.status == 0;
    // With exceptions turned off, broken or empty output gives a discarded value, which is not an
    // object: the counts stay as they were and the run goes on.
    const nlohmann::ordered_json out = nlohmann::ordered_json::parse(process.out, nullptr, false);
    if (out.is_object()) {
        if (kind == UnitReportKind::Collect) {
            r.file = Text(out, "path");
            // A type or id the caller already knows is kept; the printed one fills a gap.
            if (r.deviceType.empty()) r.deviceType = Text(out, "device_type");
            if (r.id.empty()) r.id = Text(out, "id");
        }
        if (const auto writes = out.find("writes"); writes != out.end() && writes->is_array()) {
            r.writes = *writes;
            for (const auto& w : *writes) {
                const std::string verdict = Text(w, "verdict");
                const std::string check = Text(w, "check");
                // Each comparison adds 0 or 1. Verdict and check are counted apart, so one write
                // can raise both accepted and confirmed, and an unknown word raises no count.
                r.accepted += verdict == "accepted";
                r.refused += verdict == "refused";
                r.noAnswer += verdict == "no answer";
                r.notSent += verdict == "not sent";
                r.confirmed += check == "confirmed";
                r.differ += check == "differs";
            }
        }
        r.backup = Text(out, "backup");
        if (const auto checked = out.find("checked"); checked != out.end() && checked->is_boolean())
            r.checked = checked->get<bool>();
    }
    if (!r.ok) {
        constexpr CliText kNotRun{"not started", "未启动"};
        constexpr CliText kStatus{"ended with status {status}", "以状态 {status} 结束"};
        // The failure text is sought in three steps: the last message the run reported, then the
        // last prefixed line on its standard error, then a sentence made from the start flag or
        // the exit status. A failed unit therefore never has an empty message.
        r.message = r.messages.empty() ? LastMessage(process.err) : r.messages.back();
        if (r.message.empty())
            r.message = !process.started ? Say(kNotRun) : Say(kStatus, {{"status", std::to_string(process.status)}});
    }
}

// Failure comes before the kind, so a failed unit reads the same in every sort of run. A
// provisioned unit with 10 accepted and 2 differing gives "10 written, 2 differ".
std::string UnitEndText(const UnitResult& r, UnitReportKind kind)
{
    constexpr CliText kWritten{"{accepted} written, {check}", "已写入 {accepted} 项，{check}"};
    constexpr CliText kNothing{"nothing to write", "无需写入"};
    constexpr CliText kPlanned{"{count} to write", "需写入 {count} 项"};
    constexpr CliText kSaved{"saved", "已保存"};
    constexpr CliText kRead{"read", "已读取"};
    if (!r.ok) return ResultText(r);
    switch (kind) {
    case UnitReportKind::Collect: return Say(kSaved);
    case UnitReportKind::Read: return Say(kRead);
    case UnitReportKind::DryRun:
        return r.writes.empty() ? Say(kNothing) : Say(kPlanned, {{"count", std::to_string(r.writes.size())}});
    case UnitReportKind::Provision: break;
    }
    if (r.writes.empty()) return Say(kNothing);
    return Say(kWritten, {{"accepted", std::to_string(r.accepted)}, {"check", CheckText(r)}});
}

void PrintUnitResults(const std::vector<UnitResult>& results, UnitReportKind kind, bool json)
{
    if (json) {
        nlohmann::ordered_json units = nlohmann::ordered_json::array();
        // Stays true for an empty list, so a run without units reports ok.
        bool all = true;
        for (const UnitResult& r : results) {
            all = all && r.ok;
            nlohmann::ordered_json unit = {{"port", r.port}};
            // Left out for units that do not come from a file, whose line is 0.
            if (r.line > 0) unit["line"] = r.line;
            unit["device_type"] = OrNull(r.deviceType);
            unit["id"] = OrNull(r.id);
            unit["ok"] = r.ok;
            unit["status"] = r.status;
            unit["message"] = OrNull(r.message);
            unit["messages"] = r.messages;
            if (kind == UnitReportKind::Collect) {
                unit["file"] = OrNull(r.file);
            } else if (kind == UnitReportKind::DryRun) {
                unit["writes"] = r.writes;
            } else {
                // Provision and Read share these keys; for a unit whose output had no writes the
                // counts are 0 and the list is empty.
                unit["accepted"] = r.accepted;
                unit["refused"] = r.refused;
                unit["no_answer"] = r.noAnswer;
                unit["not_sent"] = r.notSent;
                unit["confirmed"] = r.confirmed;
                unit["differ"] = r.differ;
                unit["checked"] = r.checked;
                unit["backup"] = OrNull(r.backup);
                unit["writes"] = r.writes;
            }
            units.push_back(std::move(unit));
        }
        PrintJsonResult({{"ok", all}, {"units", units}});
        return;
    }
    if (kind == UnitReportKind::DryRun) {
        constexpr CliText kNothing{"  (nothing to write)", "  （无需写入）"};
        for (const UnitResult& r : results) {
            const std::string device = r.deviceType.empty() ? "" : " (" + r.deviceType + " " + r.id + ")";
            std::printf("%s%s:\n", r.port.c_str(), device.c_str());
            // A failure does not hide the commands: those the unit did list still follow below.
            if (!r.ok) std::printf("  %s\n", ResultText(r).c_str());
            else if (r.writes.empty()) std::printf("%s\n", Say(kNothing).c_str());
            for (const auto& w : r.writes) std::printf("  %s\n", Text(w, "command").c_str());
        }
        return;
    }
    constexpr CliText kPort{"PORT", "端口"};
    constexpr CliText kDevice{"DEVICE", "设备型号"};
    constexpr CliText kIdentity{"IDENTITY", "设备标识"};
    constexpr CliText kWrites{"WRITTEN/REFUSED/UNSENT", "写入/拒绝/未发送"};
    constexpr CliText kCheck{"CHECK", "校验"};
    constexpr CliText kBackup{"BACKUP", "备份"};
    constexpr CliText kFile{"FILE", "文件"};
    constexpr CliText kResult{"RESULT", "结果"};
    constexpr CliText kBackupsIn{"Backups are in {folder}", "备份位于 {folder}"};
    std::vector<std::vector<std::string>> rows;
    const auto dash = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
    if (kind == UnitReportKind::Collect) {
        rows.push_back({Say(kPort), Say(kDevice), Say(kIdentity), Say(kFile), Say(kResult)});
        for (const UnitResult& r : results)
            rows.push_back({r.port, dash(r.deviceType), dash(r.id), dash(r.file), ResultText(r)});
        PrintTable(rows);
        return;
    }
    rows.push_back({Say(kPort), Say(kDevice), Say(kIdentity), Say(kWrites), Say(kCheck), Say(kBackup), Say(kResult)});
    // Taken from the first unit that has a backup and printed once under the table, whose column
    // shows file names alone. This relies on one run keeping its backups in a single folder.
    std::string backups;  // their folder
    for (const UnitResult& r : results) {
        // Writes without an answer and writes never sent share the last figure: 8 accepted, 1
        // refused, 1 unanswered and 2 unsent give "8/1/3".
        const std::string writes =
            std::to_string(r.accepted) + "/" + std::to_string(r.refused) + "/" + std::to_string(r.noAnswer + r.notSent);
        const std::string backup = r.backup.empty() ? "-" : std::filesystem::path(r.backup).filename().string();
        if (backups.empty() && !r.backup.empty()) backups = std::filesystem::path(r.backup).parent_path().string();
        rows.push_back({r.port, dash(r.deviceType), dash(r.id), writes, CheckText(r), backup, ResultText(r)});
    }
    PrintTable(rows);
    if (!backups.empty()) std::printf("%s\n", Say(kBackupsIn, {{"folder", backups}}).c_str());
}
