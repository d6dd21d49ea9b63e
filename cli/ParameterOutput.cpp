/*
 * Turns parameter values into what the terminal or a JSON reader gets, and compares two sets of
 * them. ConfigurationOf draws name and value pairs from the parameter table, Differences sets two
 * such lists against each other, and the two Print functions write the outcome to standard output.
 * Masking by name comes first and conversion of the bytes second, so lines and JSON hide the same
 * values. Lines go out in the terminal's charset, which is determined once and then shared by both
 * directions of conversion, while JSON is UTF-8 throughout.
 */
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

// Falls back to UTF-8 in three cases: no locale could be made from the environment, the locale's
// charset is plain ASCII, or CCodePage cannot use the charset it names.
CCodePage ChooseTerminalCharset()
{
    // Asked of a locale object of its own: the process's locale stays "C", so no character
    // class or number format changes under the rest of the program.
    const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    // Copied into a string before freelocale, since the pointer nl_langinfo_l returns may not
    // outlive the locale object.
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
    // A row needs both a kind and a label to count as configuration; the others are left out of
    // output and comparison alike.
    for (const auto& [name, row] : table)
        if (!row.kind.empty() && !row.label.empty()) values.emplace_back(name, row.value);
    return values;
}

// The decision rests on the name alone, so an empty secret is masked too and the output does not
// reveal that it is unset.
std::string ShownValue(const std::string& name, const std::string& value, bool showSecrets)
{
    return showSecrets || !IsSecretParameter(name) ? value : std::string(kMaskedValue);
}

std::string ShownAnswer(const std::string& answer, const CParameterTable& table, bool showSecrets)
{
    if (showSecrets) return answer;
    // The masker is built anew from the table for each answer, so nothing from one answer carries
    // over into the next.
    return LogMasker(SecretTermsFromTable(table)).Feed(answer);
}

const CCodePage& TerminalCharset()
{
    // Initialised at the first call and kept until the program ends, so the returned reference
    // stays valid and a later change of the environment has no effect.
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

// Compares the real values, before any masking. With first A=1, B=2 and second A=1, B=3, C=4 the
// result is B with 2 and 3; C joins it, marked absent in first, only when secondAbsentToo is set.
std::vector<ParameterDifference> Differences(const ParameterValues& first, const ParameterValues& second,
                                             bool secondAbsentToo)
{
    const std::map<std::string, std::string> mine(first.begin(), first.end());
    const std::map<std::string, std::string> other(second.begin(), second.end());
    // Keyed by name, so rows found in the second pass are sorted in among those of the first
    // instead of following them.
    std::map<std::string, ParameterDifference> differences;  // in the table's order
    for (const auto& [name, value] : first) {
        const auto it = other.find(name);
        if (it == other.end()) differences[name] = {name, value, "", false, true};
        else if (it->second != value) differences[name] = {name, value, it->second};
    }
    if (secondAbsentToo)
        for (const auto& [name, value] : second)
            if (!mine.count(name)) differences[name] = {name, "", value, true, false};
    std::vector<ParameterDifference> list;
    list.reserve(differences.size());
    for (auto& [name, d] : differences) list.push_back(std::move(d));
    return list;
}

void PrintDifferences(const std::vector<ParameterDifference>& differences, bool json, bool showSecrets)
{
    if (json) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        // Null marks a side without the row, which keeps it apart from a row whose value is the
        // empty string. Two different secrets still appear here, as a pair of identical masks.
        const auto side = [&](const ParameterDifference& d, const std::string& value, bool absent) {
            return absent ? nlohmann::ordered_json(nullptr)
                          : nlohmann::ordered_json(JsonText(ShownValue(d.name, value, showSecrets)));
        };
        for (const ParameterDifference& d : differences)
            object[d.name] = {side(d, d.first, d.firstAbsent), side(d, d.second, d.secondAbsent)};
        PrintJson(object);
        return;
    }
    // A side that does not carry the setting: its name alone, without "=".
    const auto line = [&](char sign, const ParameterDifference& d, const std::string& value, bool absent) {
        if (absent) std::printf("%c%s\n", sign, d.name.c_str());
        else
            std::printf("%c%s=%s\n", sign, d.name.c_str(),
                        TerminalText(ShownValue(d.name, value, showSecrets)).c_str());
    };
    // A value changed from 2 to 3 prints "-B=2" and then "+B=3"; a row missing from the second
    // side ends with a bare "+B".
    for (const ParameterDifference& d : differences) {
        line('-', d, d.first, d.firstAbsent);
        line('+', d, d.second, d.secondAbsent);
    }
}
