// Points the settings at a small English Language.ini written for the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/settings/Settings.h"

inline void UseTempLanguageIni(const std::string& iniText)
{
    namespace fs = std::filesystem;
    // One folder per test process: ctest runs cases side by side.
    const fs::path folder = fs::path(testing::TempDir()) / ("dtu-lang-" + std::to_string(::getpid()));
    fs::create_directories(folder / "skin" / "ConifgENRes");
    std::ofstream(folder / "skin" / "ConifgENRes" / "Language.ini") << iniText;
    fs::remove(folder / "config.ini");  // absent: English
    LoadSettingsFrom(folder.string() + "/");
}

// Back to the settings beside the built programs, for the tests that follow.
inline void RestoreBuildSettings()
{
    LoadSettingsFrom(DTU_BUILD_DIR "/");
}
