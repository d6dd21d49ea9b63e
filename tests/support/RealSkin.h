// The program's own skin, built headless for a language (0 English, 1 Chinese), and that
// language's texts for GetLangText.
#pragma once

#include <memory>
#include <string>

#include "app/settings/Settings.h"
#include "form/PageContainers.h"
#include "tests/support/ProgramFolder.h"
#include "ui/DialogBuilder.h"

inline std::unique_ptr<CPaintManagerUI> BuildRealSkin(int lang)
{
    const std::string saved = CPaintManagerUI::GetResourcePath();
    CPaintManagerUI::SetResourcePath(std::string(DTU_SOURCE_DIR) + (lang ? "/skin/ConifgRes/" : "/skin/ConifgENRes/"));
    auto pm = std::make_unique<CPaintManagerUI>();
    CDialogBuilderCallbackEx callback;
    pm->AttachDialog(CDialogBuilder().Create("skin.xml", &callback, pm.get()));
    CPaintManagerUI::SetResourcePath(saved);
    return pm;
}

// Settings read from a program folder of its own, in the given language.
class RealLanguage {
public:
    explicit RealLanguage(int lang)
    {
        m_folder.LoadSettingsFromHere();
        UseLanguageValue(lang);
    }
    bool ok() const { return m_folder.ok(); }

private:
    ProgramFolder m_folder{"dtu-lang"};
};
