#include "params/AcceptedWrite.h"

#include <algorithm>
#include <string_view>

#include "params/FormFill.h"

namespace {

// A label finds the line that begins with it, with or without the line end before it.
std::string_view LineStart(const std::string& label)
{
    std::string_view start(label);
    if (start.substr(0, 2) == "\r\n") start.remove_prefix(2);
    return start;
}

bool IsWorkModeRow(const std::string& name)
{
    for (char n = '1'; n <= '5'; ++n)
        if (name == std::string("DIO") + n + " workmode") return true;
    return false;
}

}  // namespace

std::vector<std::string> RowsOfSameReplyLine(const CParameterTable& table, const std::string& name)
{
    std::vector<std::string> rows{name};
    const ParameterRow* row = table.FindParameter(name);
    if (!row || row->label.empty()) return rows;
    for (const auto& [other, r] : table)
        if (other != name && !r.label.empty() && LineStart(r.label) == LineStart(row->label)) rows.push_back(other);
    return rows;
}

void RecordAcceptedWrite(CPaintManagerUI& form, CParameterTable& table, bool bg36, const std::string& name,
                         const std::string& value)
{
    const std::vector<std::string> rows = RowsOfSameReplyLine(table, name);
    for (const std::string& r : rows) table.ParameterAt(r).value = value;
    const bool workMode = std::any_of(rows.begin(), rows.end(), IsWorkModeRow);
    // One control for one value: the form stays as the user left it.
    if (rows.size() == 1 && !workMode) return;
    for (const std::string& r : rows) FillRow(form, table, bg36, r);
    // Without its notification: that rule is for the user's choice of a trigger channel and
    // switches the other channels out of I/O activation, which the device has not done.
    if (workMode)
        if (auto* selection = dynamic_cast<CComboUI*>(form.FindControl("I/O selection")))
            selection->SelectItem(TriggerChannelItem(table), false, false);
}
