// The stored interface language, the resource folder it selects, and the localized texts.
//
// The state is written by LoadSettings before any second thread exists and only read
// afterwards, so the accessors and GetLangText may be called from any thread.
#pragma once

#include <string>

// Folder of the running program, with a trailing "/".
std::string GetProgramFolder();

// The name of the tool's folders: <prefix>/share/<name> and the user's <config>/<name>.
constexpr const char* kToolFolderName = "dtu-config";

// Where a copy of the program keeps its files.
//
// A copy whose program folder holds "skin" (build/, an unpacked folder) keeps everything there,
// config.ini included. An installed copy (programs in <prefix>/bin, resources in
// <prefix>/share/dtu-config) cannot write its program folder: its config.ini is the one in the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config, then "dtu-config"), and the
// installed config.ini gives the values that file lacks.
struct ProgramPlaces {
    std::string dataFolder;    // "skin" and Help.txt, with a trailing "/"
    std::string settingsPath;  // the config.ini that is read and written
    std::string defaultsPath;  // read for keys settingsPath lacks; "" for none
};
ProgramPlaces FindProgramPlaces(const std::string& programFolder);

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config (the password database's
// home when HOME is unset), with a trailing "/".
std::string UserConfigFolder();
// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share (the same home), with a
// trailing "/".
std::string UserDataFolder();

// Reads "Language" from section "Set" of config.ini (see ProgramPlaces) and chooses the
// resource folder: "skin/ConifgRes" (Chinese) for a non-zero value, "skin/ConifgENRes"
// (English) for 0, a missing file or a missing key. Reads "DeviceCodepage" from there too.
void LoadSettings();
void LoadSettingsFrom(const std::string& programFolder);
// For this run only: the language and resource folder as if config.ini held `value` (after
// LoadSettings); config.ini is neither read nor written.
void UseLanguageValue(int value);

int GetLanguageValue();
// "DeviceCodepage" of section "Set": the name of the device's code page as config.ini gives it,
// "" when it gives none (the tool then uses its default, GBK).
const std::string& GetDeviceCodepageSetting();
const std::string& GetResourceFolder();
const std::string& GetLanguageIniPath();
// The folder of "skin" and Help.txt, with a trailing "/".
const std::string& GetDataFolder();
std::string GetSettingsPath();
// Writes key=value to section of config.ini, making its folder first if need be.
bool StoreSetting(const std::string& section, const std::string& key, const std::string& value);

// The text of key in section of Language.ini (at most 199 bytes, empty when missing),
// read from the file at every call, followed by suffix; nullptr appends nothing.
std::string GetLangText(const std::string& section, const std::string& key, const char* suffix = nullptr);
