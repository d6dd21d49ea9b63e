/*
 * Decides which units a run works on, from the ports given or listed and, when there is one, a CSV
 * file of units. RunPorts comes first and yields each device once; UnitsOfPorts or UnitsOfTable
 * then makes the units from that list. Where the file's first column matches by a parameter's
 * value, the units have no port until MatchUnits compares them with what the devices hold.
 * Problems are gathered rather than ending the work at the first, so one run can report several,
 * and the units are fit for use only when the returned list is empty.
 */
#include "cli/ProvisionUnits.h"

#include "cli/CliPorts.h"
#include "cli/CliTexts.h"
#include "link/PortList.h"
#include "params/ParameterTable.h"
#include "params/ValueDomains.h"

#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

constexpr std::string_view kMatch = "match:";

// Follows links to the real path. A path that cannot be resolved is returned as it is, so a port
// that is not there still equals itself.
std::string Canonical(const std::string& path)
{
    // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
    return real ? std::string(real.get()) : path;
}

std::string AtLine(const std::string& file, int line, const std::string& what)
{
    constexpr CliText kAt{"{file} line {line}: {what}", "{file} 第 {line} 行：{what}"};
    constexpr CliText kIn{"{file}: {what}", "{file}：{what}"};
    return line > 0 ? Say(kAt, {{"file", file}, {"line", std::to_string(line)}, {"what", what}})
                    : Say(kIn, {{"file", file}, {"what", what}});
}

// Cuts spaces alone; tabs stay. Text made up of spaces becomes "".
std::string Trimmed(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(' ');
    const std::size_t end = text.find_last_not_of(' ');
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// Why the header's column cannot be a setting, or "".
std::string ColumnProblem(const CParameterTable& table, const std::string& name)
{
    constexpr CliText kNoParameter{"no parameter \"{name}\" (dtucfg show lists them; cells are separated by commas)",
                                   "没有参数“{name}”（dtucfg show 会列出参数；单元格以逗号分隔）"};
    constexpr CliText kDerived{"\"{name}\" is written through other settings (give \"DIO<n> workmode\" instead)",
                               "“{name}”经由其他设置写入（请改用“DIO<n> workmode”）"};
    const ParameterRow* row = table.FindParameter(name);
    if (!IsFormParameter(row)) return Say(kNoParameter, {{"name", name}});
    const ValueDomain* domain = FindValueDomain(name);
    if (domain && domain->check == ValueCheck::Derived) return Say(kDerived, {{"name", name}});
    return "";
}

}  // namespace

// Equal texts are settled first, which saves asking the file system twice.
bool SamePort(const std::string& a, const std::string& b)
{
    return a == b || Canonical(a) == Canonical(b);
}

std::vector<std::string> RunPorts(const CliOptions& options)
{
    std::vector<std::string> given;
    if (options.allPorts) {
        // Has to come before ListedPorts, which is read for the paths.
        ListSerialPorts();
        for (const PortInfo& port : ListedPorts()) given.push_back(port.path);
    } else {
        given = options.ports;
    }
    std::vector<std::string> ports;
    // The first spelling of a device wins. Given a by-id link and then the tty it points to, the
    // run keeps the link and drops the tty.
    for (const std::string& port : given)
        if (std::none_of(ports.begin(), ports.end(), [&](const std::string& p) { return SamePort(p, port); }))
            ports.push_back(port);
    return ports;
}

ProvisionUnits UnitsOfPorts(const std::vector<std::string>& runPorts)
{
    ProvisionUnits units;
    for (const std::string& port : runPorts) units.units.push_back({port, 0, {}, {}});
    return units;
}

// Units are appended to the ones passed in, and an empty matchName is what marks rows as naming
// ports, so the caller should pass a fresh object. The header and each row need at least one cell,
// and no row may be longer than the header.
std::vector<std::string> UnitsOfTable(const CsvTable& csv, const std::string& file,
                                      const std::vector<std::string>& runPorts, bool allPorts, ProvisionUnits& units)
{
    constexpr CliText kNoShown{"no parameter \"{name}\" to match by (dtucfg show lists them)",
                               "没有可用来匹配的参数“{name}”（dtucfg show 会列出参数）"};
    constexpr CliText kNoColumns{"no column of settings after the first", "第一列之后没有设置列"};
    constexpr CliText kTwice{"the column \"{name}\" is there twice", "列“{name}”出现了两次"};
    constexpr CliText kNoUnit{"the first cell names no unit", "第一个单元格没有指明设备"};
    constexpr CliText kNoPort{"there is no port {port} among the ports of this run ({ports})",
                              "本次运行的端口（{ports}）中没有端口 {port}"};
    constexpr CliText kBadPort{"{why}", "{why}"};
    constexpr CliText kSameUnit{"the same unit as line {line}", "与第 {line} 行是同一台设备"};
    constexpr CliText kNoRow{"--port {port} has no row", "--port {port} 没有对应的行"};
    std::vector<std::string> problems;
    CParameterTable table;
    table.BuildParameterTable();

    const std::string first = Trimmed(csv.header.front());
    if (first.compare(0, kMatch.size(), kMatch) == 0) {
        // Both sides of the name are trimmed, so "match: NAME" and "match:NAME" mean the same.
        units.matchName = Trimmed(first.substr(kMatch.size()));
        const ParameterRow* row = table.FindParameter(units.matchName);
        // The same condition as in ConfigurationOf: a value that is not among the shown parameters
        // could not be found on a device later. Being a form parameter, as a settings column must
        // be, is not asked here.
        if (!row || row->label.empty() || row->kind.empty())
            problems.push_back(AtLine(file, 1, Say(kNoShown, {{"name", units.matchName}})));
    }
    std::vector<std::string> names;
    for (std::size_t c = 1; c < csv.header.size(); ++c) {
        const std::string name = Trimmed(csv.header[c]);
        if (const std::string why = ColumnProblem(table, name); !why.empty()) problems.push_back(AtLine(file, 1, why));
        else if (std::find(names.begin(), names.end(), name) != names.end())
            problems.push_back(AtLine(file, 1, Say(kTwice, {{"name", name}})));
        // Stored even when the column was refused, because the cells below find their name by
        // position: cell c belongs to names[c - 1].
        names.push_back(name);
    }
    // A file that matches by value may consist of its first column alone, since finding the units
    // is already of use; one that names ports needs a setting.
    if (csv.header.size() < 2 && units.matchName.empty()) problems.push_back(AtLine(file, 1, Say(kNoColumns)));

    std::string listed;
    for (const std::string& port : runPorts) listed += (listed.empty() ? "" : ", ") + port;
    std::vector<std::pair<std::string, int>> seen;  // each unit's port or value, and its line
    for (const CsvRow& row : csv.rows) {
        ProvisionUnit unit;
        unit.line = row.line;
        const std::string named = row.cells.front();
        // A row that fails here or at its port is left out of the units and of the duplicate
        // check, and the rows after it are still examined.
        if (named.empty()) {
            problems.push_back(AtLine(file, row.line, Say(kNoUnit)));
            continue;
        }
        if (units.matchName.empty()) {
            std::string path;
            std::string error;
            if (!ResolvePortArgument(named, path, error)) {
                problems.push_back(AtLine(file, row.line, Say(kBadPort, {{"why", error}})));
                continue;
            }
            const auto port =
                std::find_if(runPorts.begin(), runPorts.end(), [&](const std::string& p) { return SamePort(p, path); });
            if (port == runPorts.end()) {
                problems.push_back(AtLine(file, row.line, Say(kNoPort, {{"port", named}, {"ports", listed}})));
                continue;
            }
            // The run's own spelling replaces the row's, so two rows that name one device by
            // different paths get the same port and the plain comparison below finds them.
            unit.port = *port;
        } else {
            unit.matchValue = named;
        }
        // Whatever identifies the unit in this file: its port, or the value to match.
        const std::string& key = units.matchName.empty() ? unit.port : unit.matchValue;
        const auto before = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == key; });
        if (before != seen.end()) {
            problems.push_back(AtLine(file, row.line, Say(kSameUnit, {{"line", std::to_string(before->second)}})));
            continue;
        }
        seen.emplace_back(key, row.line);
        // An empty cell means no value of its own, not an empty value. Under the header "port,A,B"
        // a row with the cells "", "5" after its port carries B=5 and nothing for A.
        for (std::size_t c = 1; c < row.cells.size(); ++c)
            if (!row.cells[c].empty()) unit.values.push_back({names[c - 1], row.cells[c]});
        units.units.push_back(std::move(unit));
    }
    // A port named on the command line is a unit the file forgot.
    if (units.matchName.empty() && !allPorts)
        for (const std::string& port : runPorts)
            if (std::none_of(units.units.begin(), units.units.end(),
                             [&](const ProvisionUnit& u) { return SamePort(u.port, port); }))
                problems.push_back(AtLine(file, 0, Say(kNoRow, {{"port", port}})));
    return problems;
}

// Compares values exactly, byte for byte. UnitsOfTable refuses two rows with one value and a
// device holds one value per name, so two units cannot be given the same port.
std::vector<std::string> MatchUnits(ProvisionUnits& units, const std::vector<FoundDevice>& found,
                                    const std::string& file)
{
    constexpr CliText kNone{"no device holds {name}={value}", "没有设备的 {name}={value}"};
    constexpr CliText kMany{"{ports} all hold {name}={value}", "{ports} 的 {name} 都是 {value}"};
    constexpr CliText kUnread{"{port} could not be read: {why}", "{port} 无法读取：{why}"};
    std::vector<std::string> problems;
    bool missing = false;
    for (ProvisionUnit& unit : units.units) {
        std::vector<std::string> ports;
        for (const FoundDevice& device : found) {
            const auto it = device.values.find(units.matchName);
            if (device.read && it != device.values.end() && it->second == unit.matchValue) ports.push_back(device.port);
        }
        // Exactly one holder settles the unit. With none or several the port stays unset and the
        // row becomes a problem.
        if (ports.size() == 1) {
            unit.port = ports.front();
            continue;
        }
        std::string list;
        for (const std::string& port : ports) list += (list.empty() ? "" : ", ") + port;
        const CliFills fills = {{"name", units.matchName}, {"value", unit.matchValue}, {"ports", list}};
        problems.push_back(AtLine(file, unit.line, Say(ports.empty() ? kNone : kMany, fills)));
        // Set by rows without a holder, not by those with several: an unread port could explain
        // the first case but not the second. Each unread port is then listed once, however many
        // rows are missing.
        missing = missing || ports.empty();
    }
    // Where a missing unit may be.
    if (missing)
        for (const FoundDevice& device : found)
            if (!device.read) problems.push_back(Say(kUnread, {{"port", device.port}, {"why", device.why}}));
    return problems;
}
