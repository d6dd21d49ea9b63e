// The program's own language files for GetLangText: settings read from a program folder of
// its own (whose skin is the build's), in the given language (0 English, 1 Chinese).
#pragma once

#include "app/settings/Settings.h"
#include "tests/support/ProgramFolder.h"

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
