#include "app/settings/Settings.h"

#include <climits>
#include <string_view>

#include <unistd.h>

#include "app/settings/Profile.h"

namespace {

constexpr int kLanguageBufferSize = 20;  // at most 19 characters of the stored value
constexpr int kTextBufferSize = 200;     // at most 199 bytes of a localized text

struct SettingsState {
    std::string programFolder;
    int languageValue = 0;
    std::string resourceFolder;
    std::string languageIniPath;
};

SettingsState& State()
{
    static SettingsState state;
    return state;
}

// The C library's decimal conversion: leading white space, an optional sign, digits up to the
// first other character; no digits give 0. Out-of-range values are clamped, not undefined.
int DecimalValue(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1)
            v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

std::string GetProgramFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return "./";
    std::string folder(path, static_cast<std::size_t>(n));
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos)
        return "./";
    folder.resize(slash + 1);
    return folder;
}

void LoadSettings()
{
    LoadSettingsFrom(GetProgramFolder());
}

void LoadSettingsFrom(const std::string& programFolder)
{
    SettingsState& s = State();
    s.programFolder = programFolder;
    const std::string stored = ProfileReadString("Set", "Language", "", kLanguageBufferSize, GetSettingsPath());
    UseLanguageValue(DecimalValue(stored));
}

void UseLanguageValue(int value)
{
    SettingsState& s = State();
    s.languageValue = value;
    s.resourceFolder = s.programFolder + (value != 0 ? "skin/ConifgRes" : "skin/ConifgENRes");
    s.languageIniPath = s.resourceFolder + "/Language.ini";
}

int GetLanguageValue()
{
    return State().languageValue;
}

const std::string& GetResourceFolder()
{
    return State().resourceFolder;
}

const std::string& GetLanguageIniPath()
{
    return State().languageIniPath;
}

std::string GetSettingsPath()
{
    return State().programFolder + "config.ini";
}

std::string GetLangText(const std::string& section, const std::string& key, const char* suffix)
{
    std::string text = ProfileReadString(section, key, "", kTextBufferSize, GetLanguageIniPath());
    if (suffix != nullptr)
        text += suffix;
    return text;
}
