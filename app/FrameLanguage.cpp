// Switching the interface language: store the choice and start the program again.
#include "app/Frame.h"

#include <cstdio>

#include "app/Relaunch.h"
#include "app/settings/Settings.h"

LRESULT CK7T40FrameWnd::OnSwitchLanguage()
{
    auto* language = dynamic_cast<CComboUI*>(m_pm.FindControl("Language"));
    if (!language) return 0;
    const int index = language->GetCurSel();
    // No choice at all is no language to switch to.
    if (index == m_language || index < 0) return 1;
    if (!MayDiscardEdits()) {
        // The edits stay, and so does the language.
        language->SelectItem(m_language);
        return 1;
    }

    char text[16];
    std::snprintf(text, sizeof text, "%d", index);
    if (!StoreSetting("Set", "Language", text))
        std::fprintf(stderr, "dtu-config: could not write %s\n", GetSettingsPath().c_str());

    const std::string program = ProgramPath();
    ShowWindow(false);
    const bool launched = m_relaunch ? m_relaunch(program) : Relaunch(program);
    if (!launched) {
        // Ending this run without a new one would leave the user with no window at all: stay.
        std::fprintf(stderr, "dtu-config: could not start \"%s\" again; the new language applies from the next start\n",
                     program.c_str());
        ShowWindow(true);
        return 1;
    }
    GetMessageLoop().PostQuit(0);
    return 1;
}
