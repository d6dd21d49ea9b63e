/*
 * Works out where the program's files lie, reads the language and code page from config.ini, and
 * derives the resource folder and the Language.ini path from the language. One shared state holds
 * the results: LoadSettingsFrom fills it, the getters hand out its members, and GetLangText and
 * StoreSetting take their paths from it. So a load must come first; before it the paths are empty.
 * Storing a setting changes the file and not the state, so a new language shows only after another
 * load or UseLanguageValue.
 */
#include "app/settings/Settings.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include "app/settings/Profile.h"

namespace {

constexpr int kLanguageBufferSize = 20;  // at most 19 characters of the stored value
constexpr int kTextBufferSize = 200;     // at most 199 bytes of a localized text
constexpr int kCodepageBufferSize = 41;  // longer names are no code page's

struct SettingsState {
    ProgramPlaces places;
    int languageValue = 0;
    std::string deviceCodepage;
    std::string resourceFolder;
    std::string languageIniPath;
};

SettingsState& State()
{
    // Built at the first call, so it is ready even for a caller that runs during static
    // initialization.
    static SettingsState state;
    return state;
}

// The C library's decimal conversion: leading white space, an optional sign, digits up to the
// first other character; no digits give 0. Out-of-range values are clamped, not undefined.
int DecimalValue(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // Capped one above INT_MAX so that -2147483648 stays exact once the sign is applied; the
        // cap also keeps the next v * 10 far from overflowing long long.
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    // With an error code, a missing or unreadable path gives false instead of an exception.
    return std::filesystem::is_directory(path, ec);
}

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

namespace {

// An XDG base folder: the variable when it holds an absolute path, else that folder under the
// user's home.
std::string XdgFolder(const char* variable, const char* underHome)
{
    const char* xdg = std::getenv(variable);
    if (xdg != nullptr && xdg[0] == '/') return WithSlash(xdg);
    const char* home = std::getenv("HOME");
    std::string base = home != nullptr && home[0] == '/' ? home : "";
    // A relative HOME counts as unset, so the password database is asked then too.
    if (base.empty())
        if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) base = pw->pw_dir;
    return WithSlash(base.empty() ? std::string("/tmp") : base) + underHome;
}

}  // namespace

std::string UserConfigFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config/");
}

std::string UserDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share/");
}

ProgramPlaces FindProgramPlaces(const std::string& programFolder)
{
    const std::string folder = WithSlash(programFolder);
    const std::string installed = folder + "../share/" + kToolFolderName + "/";
    // A skin folder beside the program wins even when an installed one exists; with neither, the
    // program folder is used as well.
    if (!IsFolder(folder + "skin") && IsFolder(installed + "skin")) {
        // Removes the ".." by text alone: /usr/bin/../share/dtu-config/ becomes
        // /usr/share/dtu-config/.
        const std::string data = WithSlash(std::filesystem::path(installed).lexically_normal().string());
        return {data, UserConfigFolder() + kToolFolderName + "/config.ini", data + "config.ini"};
    }
    return {folder, folder + "config.ini", ""};
}

std::string GetProgramFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return "./";
    // readlink writes no terminating zero, so the length must come from n.
    std::string folder(path, static_cast<std::size_t>(n));
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return "./";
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
    // Must precede UseLanguageValue, which builds its paths from places.
    s.places = FindProgramPlaces(programFolder);
    std::string stored;
    if (!s.places.defaultsPath.empty())
        stored = ProfileReadString("Set", "Language", "", kLanguageBufferSize, s.places.defaultsPath);
    // The installed value serves as the default here, so a key that is present but empty in the
    // user's file still wins and gives language 0.
    stored = ProfileReadString("Set", "Language", stored, kLanguageBufferSize, s.places.settingsPath);
    UseLanguageValue(DecimalValue(stored));
    std::string codepage;
    if (!s.places.defaultsPath.empty())
        codepage = ProfileReadString("Set", "DeviceCodepage", "", kCodepageBufferSize, s.places.defaultsPath);
    s.deviceCodepage = ProfileReadString("Set", "DeviceCodepage", codepage, kCodepageBufferSize, s.places.settingsPath);
}

void UseLanguageValue(int value)
{
    SettingsState& s = State();
    s.languageValue = value;
    s.resourceFolder = s.places.dataFolder + (value != 0 ? "skin/ConifgRes" : "skin/ConifgENRes");
    s.languageIniPath = s.resourceFolder + "/Language.ini";
}

int GetLanguageValue()
{
    return State().languageValue;
}

const std::string& GetDeviceCodepageSetting()
{
    return State().deviceCodepage;
}

const std::string& GetResourceFolder()
{
    return State().resourceFolder;
}

const std::string& GetLanguageIniPath()
{
    return State().languageIniPath;
}

const std::string& GetDataFolder()
{
    return State().places.dataFolder;
}

std::string GetSettingsPath()
{
    return State().places.settingsPath;
}

bool StoreSetting(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string path = GetSettingsPath();
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // An existing folder keeps its rights; only one made here is narrowed to its owner, and
    // failing to narrow it does not stop the write.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) return false;
        // Settings are the user's own business.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    }
    return ProfileWriteString(section, key, value, path);
}

std::string GetLangText(const std::string& section, const std::string& key, const char* suffix)
{
    // A missing key gives just the suffix, which is not counted in the 199 bytes.
    std::string text = ProfileReadString(section, key, "", kTextBufferSize, GetLanguageIniPath());
    if (suffix != nullptr) text += suffix;
    return text;
}
