// The keys of the window and what each does; buttons have their own letters (the skin's "accel").
#include "app/FrameKeys.h"

#include "app/Frame.h"
#include "form/TabStrip.h"

const std::vector<AcceleratorUI>& FrameAccelerators()
{
    static const std::vector<AcceleratorUI> keys = {
        {"Ctrl+Tab", CMD_NEXT_PAGE},
        {"Ctrl+PgDown", CMD_NEXT_PAGE},
        {"Ctrl+Shift+Tab", CMD_PREVIOUS_PAGE},
        {"Ctrl+PgUp", CMD_PREVIOUS_PAGE},
        {"Ctrl+R", CMD_READ},
        {"Ctrl+S", CMD_WRITE},
        {"F1", CMD_HELP},
    };
    return keys;
}

LRESULT CK7T40FrameWnd::OnCommand(WPARAM command)
{
    // A command button's key does what a click does, and nothing while the button is off.
    auto click = [this](const char* name) {
        if (CControlUI* button = m_pm.FindControl(name)) button->UserClick();
    };
    switch (command) {
    case CMD_NEXT_PAGE: TurnPage(m_pm, m_tabs, 1); break;
    case CMD_PREVIOUS_PAGE: TurnPage(m_pm, m_tabs, -1); break;
    case CMD_READ: click("Load"); break;
    case CMD_WRITE: click("Save"); break;
    case CMD_HELP: ShowHelp(); break;
    default: return 0;
    }
    return 1;
}
