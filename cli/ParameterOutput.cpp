#include "cli/ParameterOutput.h"

#include "link/LogMask.h"
#include "params/ParameterTable.h"
#include "params/Secrets.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>

namespace {

void PrintJson(const nlohmann::ordered_json& object)
{
    // Device bytes need not be UTF-8: such a byte shows as U+FFFD rather than ending the run.
    const std::string text = object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::printf("%s\n", text.c_str());
}

}  // namespace

ParameterValues ConfigurationOf(const CParameterTable& table)
{
    ParameterValues values;
    for (const auto& [name, row] : table)
        if (!row.kind.empty() && !row.label.empty()) values.emplace_back(name, row.value);
    return values;
}

std::string ShownValue(const std::string& name, const std::string& value, bool showSecrets)
{
    return showSecrets || !IsSecretParameter(name) ? value : std::string(kMaskedValue);
}

std::string ShownAnswer(const std::string& answer, const CParameterTable& table, bool showSecrets)
{
    if (showSecrets) return answer;
    return LogMasker(SecretTermsFromTable(table)).Feed(answer);
}

void PrintParameters(const ParameterValues& values, bool json, bool showSecrets)
{
    if (json) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const auto& [name, value] : values) object[name] = ShownValue(name, value, showSecrets);
        PrintJson(object);
        return;
    }
    for (const auto& [name, value] : values)
        std::printf("%s=%s\n", name.c_str(), ShownValue(name, value, showSecrets).c_str());
}

std::vector<ParameterDifference> Differences(const ParameterValues& first, const ParameterValues& second)
{
    const std::map<std::string, std::string> other(second.begin(), second.end());
    std::vector<ParameterDifference> differences;
    for (const auto& [name, value] : first) {
        const auto it = other.find(name);
        const std::string theirs = it == other.end() ? std::string() : it->second;
        if (theirs != value) differences.push_back({name, value, theirs});
    }
    return differences;
}

void PrintDifferences(const std::vector<ParameterDifference>& differences, bool json, bool showSecrets)
{
    if (json) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const ParameterDifference& d : differences)
            object[d.name] = {ShownValue(d.name, d.first, showSecrets), ShownValue(d.name, d.second, showSecrets)};
        PrintJson(object);
        return;
    }
    for (const ParameterDifference& d : differences) {
        std::printf("-%s=%s\n", d.name.c_str(), ShownValue(d.name, d.first, showSecrets).c_str());
        std::printf("+%s=%s\n", d.name.c_str(), ShownValue(d.name, d.second, showSecrets).c_str());
    }
}
