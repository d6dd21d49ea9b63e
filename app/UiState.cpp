/*
 * Enables and disables the form's controls as the link's state changes. ApplyUiState maps a group
 * and a flag to sets of controls named in the tables below, and the login and port groups also
 * record the login state through SetDeviceState. Controls the form lacks are skipped.
 */
#include "app/UiState.h"

#include "app/Messages.h"
#include "app/settings/Settings.h"

const std::array<const char*, 11> kCommandControls = {
    "Save",   "Load",        "RestoreFactory", "LoadFromFile", "SaveToFile", "SetTime",
    "GetVer", "READFILELOG", "CPIN",           "CSQ",          "quit",
};

// Both names are also in kCommandControls, so a later SetCommandControls call overrides them.
const std::array<const char*, 2> kFileControls = {"LoadFromFile", "SaveToFile"};

const std::array<const char*, 3> kPortSettingControls = {"Checkcode", "BaudRate1", "SerialPort"};

void SetControlEnabled(CPaintManagerUI& pm, const std::string& name, bool enabled)
{
    if (CControlUI* control = pm.FindControl(name)) control->SetEnabled(enabled);
}

void SetDeviceState(UiStateContext& ctx, bool loggedIn)
{
    // Stored before the lookup, so the flag is updated even on a form without "DeviceState".
    ctx.loggedIn = loggedIn;
    CControlUI* state = ctx.form.FindControl("DeviceState");
    if (!state) return;
    state->SetText(GetLangText("SetDeviceState", loggedIn ? "szLoginOn" : "szLoginOff"));
    // Logging out leaves the help box as it is.
    if (loggedIn) {
        if (CControlUI* help = ctx.form.FindControl("helpGroupBox")) help->SetVisible(false);
    }
}

namespace {

void SetCommandControls(CPaintManagerUI& pm, bool enabled)
{
    for (const char* name : kCommandControls) SetControlEnabled(pm, name, enabled);
}

void SetFileControls(CPaintManagerUI& pm, bool enabled)
{
    for (const char* name : kFileControls) SetControlEnabled(pm, name, enabled);
}

void SetPortSettings(CPaintManagerUI& pm, bool enabled)
{
    for (const char* name : kPortSettingControls) SetControlEnabled(pm, name, enabled);
}

}  // namespace

// Several groups touch the same controls, so the last call decides. The result is 1 for each
// group, also for an unknown one, which changes nothing.
LRESULT ApplyUiState(UiStateContext& ctx, bool enable, LPARAM group)
{
    switch (group) {
    case UI_GROUP_LOGIN:
        SetCommandControls(ctx.form, enable);
        // In this group "Login" takes the opposite of the command controls: it is on while they
        // are off.
        SetControlEnabled(ctx.form, "Login", !enable);
        SetDeviceState(ctx, enable);
        break;
    case UI_GROUP_PORT:
        SetCommandControls(ctx.form, enable);
        SetControlEnabled(ctx.form, "Login", enable);
        // The port settings take the opposite of the flag, so they are locked while the port is in
        // use.
        SetPortSettings(ctx.form, !enable);
        SetDeviceState(ctx, enable);
        // With no device on the line the file buttons open a file into the form and save it.
        if (!enable) SetFileControls(ctx.form, true);
        break;
    case UI_GROUP_BUSY: SetCommandControls(ctx.form, enable); break;
    case UI_GROUP_PORT_OPENED:
        SetControlEnabled(ctx.form, "Login", enable);
        SetPortSettings(ctx.form, !enable);
        // Until the login, a file could go neither into the device nor into the form.
        if (enable) SetFileControls(ctx.form, false);
        break;
    case UI_GROUP_LOGIN_UNANSWERED: SetControlEnabled(ctx.form, "quit", enable); break;
    default: break;
    }
    return 1;
}
