/*
 * Compares a configuration file with the device it is to be loaded into. ReadLoadedFile parses the
 * text into a table of its own and notes which rows the file really carries. That set of row names
 * then drives the rest: WithFileValues lays just those rows over a copy of the device's table, and
 * LeftOutOfPlan walks the device's table and reports the carried rows whose differing value has no
 * matching write in the plan. Neither function changes the device's table.
 */
#include "params/FileLoad.h"

#include <algorithm>

#include "app/settings/Settings.h"

namespace {

constexpr std::string_view kStartLabel = "Access Point Name:";
constexpr std::string_view kCdmaStartLabel = "Whether module using CDMA mode:";
constexpr std::string_view kRfModel = "RF MODEL:";

// Uses the caller's text source when one is given, else the application's language file. The
// section name is a lookup key and must keep its spelling.
std::string Text(const LangTextFn& langText, const char* key)
{
    return langText ? langText("onLoadFrommFile", key, nullptr) : GetLangText("onLoadFrommFile", key);
}

// Rows without a command, such as "I/O selection", and rows of kind "Line" can never be written,
// so they are not reported as left out either.
bool IsWrittenRow(const ParameterRow& row)
{
    return !row.command.empty() && (row.kind == "Edit" || row.kind == "Combobox");
}

}  // namespace

LoadedFile ReadLoadedFile(std::string path, std::string text)
{
    LoadedFile file;
    file.path = std::move(path);
    file.text = std::move(text);
    // The rows must exist before the two parses below, which are both handed this table.
    file.table.BuildParameterTable();
    file.rows = RowsInReply(file.text.data(), file.text.size(), file.table);
    // Takes the flag that the parse sets and is then dropped, so reading a file leaves the form's
    // own flag alone.
    bool bg36 = false;
    file.read = ReadShowReply(file.text.data(), file.text.size(), file.table, bg36);
    // The row itself exists in any built table; the test on the file's rows keeps deviceType ""
    // when the file has no such line.
    if (file.rows.count("Device Type")) file.deviceType = file.table.ParameterAt("Device Type").value;
    file.rfModel = RfModelOf(file.text);
    return file;
}

// Finds the start label, cuts the text to the read limit from there, then takes the rest of the
// "RF MODEL:" line without its outer blanks. For "RF MODEL: BG36\r\n" the cut gives " BG36" and
// the trimming "BG36".
std::string RfModelOf(std::string_view reply)
{
    std::size_t start = reply.find(kStartLabel);
    // The CDMA label counts only if the first label occurs nowhere in the text, even when it would
    // stand earlier.
    if (start == std::string_view::npos) start = reply.find(kCdmaStartLabel);
    if (start == std::string_view::npos) return "";
    const std::string_view read = reply.substr(start, std::min(reply.size() - start, kShowReadLimit));
    const std::size_t at = read.find(kRfModel);
    if (at == std::string_view::npos) return "";
    const std::size_t from = at + kRfModel.size();
    const std::size_t end = read.find("\r\n", from);
    // A line whose end lies past the limit, or that has no line break, gives "" instead of a model
    // name cut short.
    if (end == std::string_view::npos) return "";
    std::string_view model = read.substr(from, end - from);
    while (!model.empty() && (model.front() == ' ')) model.remove_prefix(1);
    while (!model.empty() && (model.back() == ' ' || model.back() == '\r')) model.remove_suffix(1);
    // Copies the characters, because the view points into the caller's text.
    return std::string(model);
}

// Only values are taken over; kind, command and the other fields stay the device's. A row the file
// carries with an empty value empties the merged one too, whereas a row the file lacks keeps the
// device's value.
CParameterTable WithFileValues(const CParameterTable& device, const LoadedFile& file)
{
    CParameterTable merged = device;
    for (const std::string& name : file.rows) {
        if (name == "Device Type") continue;
        if (const ParameterRow* row = file.table.FindParameter(name))
            if (ParameterRow* target = merged.FindParameter(name)) target->value = row->value;
    }
    return merged;
}

std::vector<LeftOutSetting> LeftOutOfPlan(const CParameterTable& device, const LoadedFile& file, const WritePlan& plan,
                                          const PageAvailable& pageAvailable, const std::set<std::string>& already,
                                          const LangTextFn& langText)
{
    std::vector<LeftOutSetting> left;
    std::set<std::string> commands;  // named once per command: a mirror row and its DIO row
    for (const auto& [name, row] : device) {
        if (!IsWrittenRow(row) || !file.rows.count(name) || commands.count(row.command)) continue;
        // Relies on every name in file.rows having a row in file.table.
        const std::string& fileValue = file.table.FindParameter(name)->value;
        if (fileValue == row.value) continue;
        const std::string& command = row.command;  // a structured binding is no lambda's to capture
        // Compares by command, not by row name: "I/O1 Mode" and "DIO1 workmode" share
        // AT+DIOWORKMODE1, so a write planned under either name covers both. The value must match
        // as well; a planned write of some other value still leaves the file's value unwritten.
        const bool written = std::any_of(plan.writes.begin(), plan.writes.end(), [&](const PlannedWrite& w) {
            const ParameterRow* target = device.FindParameter(w.name);
            return target && target->command == command && w.value == fileValue;
        });
        if (written) continue;
        // Noted before the test on `already`, so that the mirror of a row named earlier is not
        // reported in its place.
        commands.insert(row.command);
        if (already.count(name)) continue;
        // A row that this device's pages and modes let through was held back by the Save rules;
        // otherwise the row is not offered at all.
        const char* why = IsWritable(row, pageAvailable) ? "NotWritten" : "NotOffered";
        left.push_back({name, fileValue, row.value, Text(langText, why)});
    }
    return left;
}
