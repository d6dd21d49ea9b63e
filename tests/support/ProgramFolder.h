// A program folder of its own under /tmp (config.ini is written there) whose "skin" is the build's.
#pragma once

#include <filesystem>
#include <string>

#include "app/settings/Settings.h"
#include "tests/support/TempFolder.h"
#include "ui/PaintManager.h"

class ProgramFolder : public TempFolder {
public:
    explicit ProgramFolder(const std::string& prefix) : TempFolder(prefix)
    {
        std::error_code ec;
        if (TempFolder::ok())
            std::filesystem::create_directory_symlink(std::string(DTU_BUILD_DIR) + "/skin", Path("skin"), ec);
        m_linked = TempFolder::ok() && !ec;
    }

    bool ok() const { return m_linked; }

    // Loads the settings from here and points the skin loader at the skin they name.
    void LoadSettingsFromHere() const
    {
        LoadSettingsFrom(Folder());
        CPaintManagerUI::SetResourcePath(GetResourceFolder() + "/");
    }

private:
    bool m_linked = false;
};
