#include "cli/ParameterOutput.h"

#include "link/LogMask.h"
#include "params/ParameterTable.h"
#include "params/Secrets.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <langinfo.h>
#include <locale.h>
#include <map>

namespace {

void PrintJson(const nlohmann::ordered_json& object)
{
    // The values are UTF-8 already; a byte that were not would show as U+FFFD, not end the run.
    const std::string text = object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::printf("%s\n", text.c_str());
}

// A value as JSON holds it: the same text a line shows, in UTF-8.
std::string JsonText(const std::string& bytes)
{
    return DeviceCodePage().ToPerson(bytes);
}

CCodePage ChooseTerminalCharset()
{
    // Asked of a locale object of its own: the process's locale stays "C", so no character
    // class or number format changes under the rest of the program.
    const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    std::string codeset = user ? nl_langinfo_l(CODESET, user) : "";
    if (user) freelocale(user);
    // The C locale's ASCII gets UTF-8, as terminals have it today.
    if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII") return CCodePage("UTF-8");
    CCodePage charset(codeset);
    return charset.IsUsable() ? charset : CCodePage("UTF-8");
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

const CCodePage& TerminalCharset()
{
    static const CCodePage charset = ChooseTerminalCharset();
    return charset;
}

std::string TerminalText(const std::string& bytes, CCodePage::Breaks breaks)
{
    return DeviceCodePage().ToPerson(bytes, breaks, TerminalCharset());
}

CCodePage::Encoded DeviceBytesFromTerminal(const std::string& text)
{
    return DeviceCodePage().ToDevice(text, TerminalCharset());
}

void PrintParameters(const ParameterValues& values, bool json, bool showSecrets)
{
    if (json) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const auto& [name, value] : values) object[name] = JsonText(ShownValue(name, value, showSecrets));
        PrintJson(object);
        return;
    }
    for (const auto& [name, value] : values)
        std::printf("%s=%s\n", name.c_str(), TerminalText(ShownValue(name, value, showSecrets)).c_str());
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
            object[d.name] = {JsonText(ShownValue(d.name, d.first, showSecrets)),
                              JsonText(ShownValue(d.name, d.second, showSecrets))};
        PrintJson(object);
        return;
    }
    for (const ParameterDifference& d : differences) {
        std::printf("-%s=%s\n", d.name.c_str(), TerminalText(ShownValue(d.name, d.first, showSecrets)).c_str());
        std::printf("+%s=%s\n", d.name.c_str(), TerminalText(ShownValue(d.name, d.second, showSecrets)).c_str());
    }
}
