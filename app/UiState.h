// Enable states of the command controls by port, login and job state, and the device state text.
#pragma once

#include <array>
#include <string>

#include "ui/PaintManager.h"
#include "ui/Window.h"

struct UiStateContext {
    CPaintManagerUI& form;
    bool& loggedIn;
};

// The eleven buttons that share one enable state.
extern const std::array<const char*, 11> kCommandControls;
// "Load file" and "Save file": with the command controls while logged in, and on their own while
// the port is closed (a file opened into the form and saved from it).
extern const std::array<const char*, 2> kFileControls;
// The port settings, enabled only while the port is closed.
extern const std::array<const char*, 3> kPortSettingControls;

// Finds the control and sets its enabled state; an absent control is passed over.
void SetControlEnabled(CPaintManagerUI& pm, const std::string& name, bool enabled);

// Sets the logged-in flag, the "DeviceState" text and hides the help box once logged in.
void SetDeviceState(UiStateContext& ctx, bool loggedIn);

// Handler of UM_UI_STATE: enable = (wParam is 1), group = lParam (UI_GROUP_*). Always 1.
LRESULT ApplyUiState(UiStateContext& ctx, bool enable, LPARAM group);
