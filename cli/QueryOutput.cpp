#include "cli/QueryOutput.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// The text after "label" on the first line that starts with it; nullopt when none does.
std::optional<std::string> After(const std::vector<std::string>& lines, const std::string& label)
{
    for (const std::string& line : lines)
        if (line.compare(0, label.size(), label) == 0) return Trimmed(line.substr(label.size()));
    return std::nullopt;
}

json OrNull(const std::optional<std::string>& text)
{
    return text ? json(*text) : json(nullptr);
}

// A whole decimal number of the text, or nullopt.
std::optional<int> Number(const std::string& text)
{
    const std::string t = Trimmed(text);
    if (t.empty() || t.size() > 6) return std::nullopt;
    for (const char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::atoi(t.c_str());
}

void Signal(const std::vector<std::string>& lines, json& object)
{
    // "+CSQ: <rssi>,<ber>": rssi 0..31 is -113 dBm and up in steps of 2; 99 is not known.
    object["rssi"] = nullptr;
    object["dbm"] = nullptr;
    object["ber"] = nullptr;
    const std::optional<std::string> values = After(lines, "+CSQ:");
    if (!values || values->find(',') == std::string::npos) return;
    const std::optional<int> rssi = Number(values->substr(0, values->find(',')));
    const std::optional<int> ber = Number(values->substr(values->find(',') + 1));
    if (rssi && *rssi <= 31) {
        object["rssi"] = *rssi;
        object["dbm"] = -113 + 2 * *rssi;
    }
    if (ber && *ber <= 7) object["ber"] = *ber;
}

void Sim(const std::vector<std::string>& lines, json& object)
{
    object["state"] = OrNull(After(lines, "+CPIN:"));
    object["imsi"] = nullptr;
    for (const std::string& line : lines) {
        const std::string t = Trimmed(line);
        const bool digits = t.size() >= 6 && t.size() <= 15 && t.find_first_not_of("0123456789") == std::string::npos;
        if (digits) {
            object["imsi"] = t;
            break;
        }
    }
}

}  // namespace

json QueryJson(QueryKind kind, const std::string& command, const std::string& answer, const NetModeNames& names)
{
    json object;
    object["command"] = command;
    const std::vector<std::string> lines = LinesOf(answer);
    // As the run judges it: a line "ERROR" is the device's refusal.
    object["ok"] = std::find(lines.begin(), lines.end(), "ERROR") == lines.end();
    object["answer"] = answer;
    switch (kind) {
    case QueryKind::Version:
        object["version"] = OrNull(After(lines, "Software Version:"));
        object["hardware"] = OrNull(After(lines, "Hardware:"));
        break;
    case QueryKind::Signal: Signal(lines, object); break;
    case QueryKind::Sim: Sim(lines, object); break;
    case QueryKind::NetMode: {
        const std::optional<std::string> mode = After(lines, "+FINDNETMODE:");
        object["mode"] = OrNull(mode);
        object["name"] = OrNull(mode && names ? names(*mode) : std::nullopt);
        break;
    }
    case QueryKind::Log: {
        json list = json::array();
        for (const std::string& line : lines)
            if (line != "OK") list.push_back(line);
        object["lines"] = list;
        break;
    }
    case QueryKind::Raw: break;
    }
    return object;
}
