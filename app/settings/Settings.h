// The stored interface language, the resource folder it selects, and the localized texts.
//
// The state is written by LoadSettings before any second thread exists and only read
// afterwards, so the accessors and GetLangText may be called from any thread.
#pragma once

#include <string>

// Folder of the running program, with a trailing "/".
std::string GetProgramFolder();

// Reads "Language" from section "Set" of config.ini in the program folder and chooses the
// resource folder: "skin/ConifgRes" (Chinese) for a non-zero value, "skin/ConifgENRes"
// (English) for 0, a missing file or a missing key.
void LoadSettings();
void LoadSettingsFrom(const std::string& programFolder);
// For this run only: the language and resource folder as if config.ini held `value` (after
// LoadSettings); config.ini is neither read nor written.
void UseLanguageValue(int value);

int GetLanguageValue();
const std::string& GetResourceFolder();
const std::string& GetLanguageIniPath();
std::string GetSettingsPath();

// The text of key in section of Language.ini (at most 199 bytes, empty when missing),
// read from the file at every call, followed by suffix; nullptr appends nothing.
std::string GetLangText(const std::string& section, const std::string& key, const char* suffix = nullptr);
