/*
 * Holds the simulated device's settings as one list with two indexes into it, by control name and
 * by upper-case command. The constructor fills it from the parameter table and joins rows that
 * share a command, so a change through one name shows through the others. Set and Get accept
 * either key and check nothing, while Write accepts only a command and applies the value domains.
 * The order built by the constructor is the order ShowLines prints.
 */
#include "tools/sim/SimState.h"

#include "params/ParameterTable.h"

#include <cctype>

// The cast matters for bytes above 0x7F: toupper is undefined for the negative values a signed
// char would give.
std::string SimUpper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

namespace {

// rfind at position 0 is a starts-with test. Only one leading line end is removed.
std::string StripLineStart(const std::string& label)
{
    return label.rfind("\r\n", 0) == 0 ? label.substr(2) : label;
}

}  // namespace

CSimDeviceState::CSimDeviceState(const std::string& deviceType, bool bg36) : m_bg36(bg36)
{
    CParameterTable table;
    table.BuildParameterTable();
    // The device prints the start label first.
    std::vector<std::pair<std::string, const ParameterRow*>> rows;
    // rows points into table, so table must stay unchanged until the loop over rows has ended.
    for (const auto& [name, row] : table)
        if (row.label == "Access Point Name:") rows.emplace_back(name, &row);
    for (const auto& [name, row] : table)
        if (row.label != "Access Point Name:" && !row.label.empty() && !row.kind.empty()) rows.emplace_back(name, &row);

    for (const auto& [name, row] : rows) {
        const ValueDomain* domain = FindValueDomain(name);
        const std::string command = SimUpper(row->command);
        const std::string label = StripLineStart(row->label);
        // An empty command never matches, so rows without one each get their own entry.
        auto found = command.empty() ? m_byCommand.end() : m_byCommand.find(command);
        if (found != m_byCommand.end()) {
            // A mirror row: same command, same reply line, one stored value.
            SimParameter& p = m_params[found->second];
            if (domain) p.domains.push_back(domain);
            if (p.factoryDefault.empty() && domain && domain->factoryDefault) p.factoryDefault = domain->factoryDefault;
            m_byName[name] = found->second;
            continue;
        }
        SimParameter p;
        p.name = name;
        p.command = command;
        p.label = label;
        if (domain) {
            p.domains.push_back(domain);
            if (domain->factoryDefault) p.factoryDefault = domain->factoryDefault;
        }
        p.value = p.factoryDefault;
        // An index stays valid while m_params grows, where a pointer might not.
        const std::size_t index = m_params.size();
        m_params.push_back(std::move(p));
        m_byName[name] = index;
        if (!command.empty()) m_byCommand[command] = index;
    }
    // Has to come after the loop, because Set finds the entry through the finished indexes.
    Set("Device Type", deviceType);
}

// A control name must match exactly, a command in any case. The list's size means "not found", so
// callers compare before indexing.
std::size_t CSimDeviceState::IndexOf(const std::string& nameOrCommand) const
{
    auto byName = m_byName.find(nameOrCommand);
    if (byName != m_byName.end()) return byName->second;
    auto byCommand = m_byCommand.find(SimUpper(nameOrCommand));
    if (byCommand != m_byCommand.end()) return byCommand->second;
    return m_params.size();
}

bool CSimDeviceState::Set(const std::string& nameOrCommand, const std::string& value)
{
    const std::size_t index = IndexOf(nameOrCommand);
    if (index == m_params.size()) return false;
    m_params[index].value = value;
    return true;
}

std::string CSimDeviceState::Get(const std::string& nameOrCommand) const
{
    const std::size_t index = IndexOf(nameOrCommand);
    return index == m_params.size() ? std::string() : m_params[index].value;
}

// One domain that accepts the value is enough, so a joined entry takes whatever any of its rows
// would. Without domains, only line breaks are refused.
SimWrite CSimDeviceState::Write(const std::string& command, const std::string& value)
{
    auto found = m_byCommand.find(SimUpper(command));
    if (found == m_byCommand.end()) return SimWrite::Unknown;
    SimParameter& p = m_params[found->second];
    bool allowed = p.domains.empty() && value.find_first_of("\r\n") == std::string::npos;
    for (const ValueDomain* domain : p.domains) allowed = allowed || IsValueAllowed(*domain, value, m_bg36);
    if (!allowed) return SimWrite::Refused;
    p.value = value;
    return SimWrite::Ok;
}

// Entries without a command keep their value, so the device type survives a reset.
void CSimDeviceState::Factory()
{
    for (SimParameter& p : m_params)
        if (!p.command.empty()) p.value = p.factoryDefault;
}

// The entry without a command is held back and printed after the others, just before the radio
// model.
std::string CSimDeviceState::ShowLines(const std::string& rfModel) const
{
    std::string text;
    const SimParameter* deviceType = nullptr;
    for (const SimParameter& p : m_params) {
        if (p.command.empty()) {
            deviceType = &p;
            continue;
        }
        text += p.label + " " + p.value + "\r\n";
    }
    if (deviceType) text += deviceType->label + " " + deviceType->value + "\r\n";
    text += "RF MODEL: " + rfModel + "\r\n";
    return text;
}
