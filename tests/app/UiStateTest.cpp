/*
 * Checks which controls a group switch turns on or off, and how the login state is shown. Each
 * test loads a small language file, builds a form with the named controls and calls ApplyUiState
 * or SetDeviceState on a context tied to that form and its login flag. The main test works from a
 * table that gives, for each group, the effect on each kind of control; Expected turns an effect
 * into the state a control should have. The settings are shared by the process, so the fixture
 * puts the build's own back after each test.
 */
#include "app/UiState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TempLanguageIni.h"
#include "app/Messages.h"

namespace {

// The two texts that the device state can show; the tests compare the "DeviceState" control with
// them word for word.
const char* const kLanguageIni = "[SetDeviceState]\n"
                                 "szLoginOn=Logged in\n"
                                 "szLoginOff=Not logged in\n";

// A form with the controls the groups act on. The context refers to loggedIn instead of holding a
// copy, so a test can preset the flag and read the result from the form; form and loggedIn are
// declared before ctx because ctx is built from them.
struct UiForm {
    CPaintManagerUI form;
    CVerticalLayoutUI* root = new CVerticalLayoutUI;
    bool loggedIn = false;
    UiStateContext ctx{.form = form, .loggedIn = loggedIn};

    UiForm()
    {
        // The command controls come from the program's own list, so a name added to that list is
        // created here and checked by the group test without a change to this form.
        for (const char* name : kCommandControls) Add(new CButtonUI, name);
        Add(new CButtonUI, "Login");
        Add(new CComboUI, "SerialPort");
        Add(new CComboUI, "BaudRate1");
        Add(new CComboUI, "Checkcode");
        Add(new CTextUI, "DeviceState");
        Add(new CGroupBoxUI, "helpGroupBox");
        Add(new CButtonUI, "Open");
        form.AttachDialog(root);
    }
    void Add(CControlUI* c, const char* name)
    {
        c->SetName(name);
        root->Add(c);
    }
    // The control found is used without a null check, so the name must be one the constructor
    // added.
    bool Enabled(const char* name) { return form.FindControl(name)->IsEnabled(); }
    void SetAll(bool enabled)
    {
        for (int i = 0; i < root->GetCount(); ++i) root->GetItemAt(i)->SetEnabled(enabled);
    }
};

// On: enabled either way (the file buttons of a closed port); OffIfEnabled: off when the group
// turns on, else kept (the file buttons once a port opens).
enum Effect { Keep, Follow, Oppose, On, OffIfEnabled };

// The state a control should have after the call. Keep and OffIfEnabled need the state before it:
// with OffIfEnabled a control that was on goes off when enable is true and stays on when enable is
// false.
bool Expected(Effect e, bool enable, bool before)
{
    switch (e) {
    case Keep: return before;
    case Follow: return enable;
    case Oppose: return !enable;
    case On: return true;
    case OffIfEnabled: return enable ? false : before;
    }
    return before;
}

bool IsFileControl(const char* name)
{
    // The names are compared as strings, because two equal C strings need not share one address.
    return std::find_if(kFileControls.begin(), kFileControls.end(),
                        [&](const char* file) { return std::string(file) == name; }) != kFileControls.end();
}

}  // namespace

class UiState : public testing::Test {
protected:
    void SetUp() override { UseTempLanguageIni(kLanguageIni); }
    void TearDown() override { RestoreBuildSettings(); }
};

TEST_F(UiState, GroupsEnableTheirControls)
{
    struct Case {
        LPARAM group;
        Effect commands, login, portSettings;
        bool setsDeviceState;
        Effect files;  // "Load file" and "Save file", which work on files while the port is closed
    };
    // The values 5 and -1 stand for no group: nothing on the form may change, though the call
    // still returns 1.
    const Case cases[] = {
        {UI_GROUP_LOGIN, Follow, Oppose, Keep, true, Follow},
        {UI_GROUP_PORT, Follow, Follow, Oppose, true, On},
        {UI_GROUP_BUSY, Follow, Keep, Keep, false, Follow},
        {UI_GROUP_PORT_OPENED, Keep, Follow, Oppose, false, OffIfEnabled},
        {5, Keep, Keep, Keep, false, Keep},
        {-1, Keep, Keep, Keep, false, Keep},
    };
    for (const Case& c : cases) {
        for (bool enable : {true, false}) {
            // Starting from all on and from all off tells a control that was left alone from one
            // that was set to the value it happened to have. With six groups and two values of
            // enable this makes 24 fresh forms.
            for (bool before : {true, false}) {
                UiForm f;
                f.SetAll(before);
                // The flag starts as the opposite of enable, so a group that sets it must visibly
                // flip it, and one that does not must leave it at !enable.
                f.loggedIn = !enable;
                f.form.FindControl("DeviceState")->SetText("as it was");
                EXPECT_EQ(ApplyUiState(f.ctx, enable, c.group), 1);
                const std::string where = "group " + std::to_string(c.group) + " enable " + std::to_string(enable) +
                                          " before " + std::to_string(before);
                // The file buttons are in the command list too but follow their own column. With
                // UI_GROUP_PORT and enable false, for example, they must be on while the other
                // commands are off.
                for (const char* name : kCommandControls)
                    EXPECT_EQ(f.Enabled(name), Expected(IsFileControl(name) ? c.files : c.commands, enable, before))
                        << name << ", " << where;
                EXPECT_EQ(f.Enabled("Login"), Expected(c.login, enable, before)) << where;
                for (const char* name : kPortSettingControls)
                    EXPECT_EQ(f.Enabled(name), Expected(c.portSettings, enable, before)) << name << ", " << where;
                // "Open" belongs to none of the groups, so it has to keep its earlier state in
                // every case.
                EXPECT_EQ(f.Enabled("Open"), before) << where;
                EXPECT_EQ(f.loggedIn, c.setsDeviceState ? enable : !enable) << where;
                const std::string state = f.form.FindControl("DeviceState")->GetText();
                EXPECT_EQ(state, !c.setsDeviceState ? "as it was" : enable ? "Logged in" : "Not logged in") << where;
            }
        }
    }
}

TEST_F(UiState, DeviceStateHidesTheHelpBoxOnceLoggedIn)
{
    UiForm f;
    CControlUI* help = f.form.FindControl("helpGroupBox");
    SetDeviceState(f.ctx, false);
    EXPECT_TRUE(help->IsVisible());
    EXPECT_EQ(f.form.FindControl("DeviceState")->GetText(), "Not logged in");
    SetDeviceState(f.ctx, true);
    EXPECT_TRUE(f.loggedIn);
    EXPECT_FALSE(help->IsVisible());
    SetDeviceState(f.ctx, false);
    EXPECT_FALSE(f.loggedIn);
    EXPECT_FALSE(help->IsVisible()) << "logging out does not show it again";
}

TEST_F(UiState, MissingControlsArePassedOver)
{
    // The form holds nothing but its root layout, so none of the names looked up is found. The
    // calls must get through that, and the last one has no result to compare: it only has to
    // return.
    CPaintManagerUI empty;
    empty.AttachDialog(new CVerticalLayoutUI);
    bool loggedIn = false;
    UiStateContext ctx{.form = empty, .loggedIn = loggedIn};
    for (LPARAM group = 0; group <= 3; ++group) EXPECT_EQ(ApplyUiState(ctx, true, group), 1);
    EXPECT_TRUE(loggedIn) << "the flag is set even without a \"DeviceState\" text";
    SetControlEnabled(empty, "Load", false);
}
