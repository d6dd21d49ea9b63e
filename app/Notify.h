// The form's notification sink: clicks become jobs, window commands or frame work; selections
// become layout-rule requests; tab options switch pages; server addresses are checked on leave.
#pragma once

#include <functional>
#include <string>

#include "form/TabTable.h"
#include "link/CommandJob.h"
#include "ui/Controls.h"
#include "ui/PaintManager.h"
#include "ui/Window.h"

// What Notify needs of the frame. Callbacks left empty are passed over.
struct NotifyContext {
    CPaintManagerUI& form;
    // The window buttons kept at initialisation, compared by identity.
    CControlUI* closeBtn = nullptr;
    CControlUI* maxBtn = nullptr;
    CControlUI* restoreBtn = nullptr;
    CControlUI* minBtn = nullptr;
    CRichEditUI* logPane = nullptr;  // "richedit"; looked up by name when not given
    const TabTable& tabs;
    const bool& bg36;
    const bool& loggedIn;
    const int& ioModel;

    std::function<void(const CommandJob&)> pushJob{};
    std::function<void(int exitCode)> postQuit{};
    std::function<void(WPARAM sc)> postSysCommand{};
    std::function<void()> onStartCom{};
    // "Clear": empties the log pane; empty: its text is set to "".
    std::function<void()> clearLog{};
    // "SaveLog": the log into a file.
    std::function<void()> saveLog{};
    // "HelpBtn": the quick guide.
    std::function<void()> showHelp{};
    std::function<void()> onLogin{};
    std::function<void()> onSetTime{};
    // Asked before the factory reset goes out; empty: no question.
    std::function<bool()> confirmFactory{};
    std::function<void()> saveChanges{};
    // UM_SAVE_FILE, UM_LOAD_FILE, UM_UI_STATE, UM_APPLY_LAYOUT, UM_SWITCH_LANGUAGE.
    std::function<void(UINT msg, WPARAM wParam, LPARAM lParam)> postMessage{};
    std::function<void(int mode)> refreshTabStrip{};
    std::function<void(const std::string& text, const std::string& caption)> messageBox{};
    // "resized": the user dragged a control's separator to its new width.
    std::function<void(CControlUI* control)> onResized{};
    // "menuselect": the user chose the item of the control's context menu.
    std::function<void(CControlUI* control, const std::string& item)> onMenuSelect{};
};

// Handles one notification. Never throws.
void Notify(NotifyContext& ctx, TNotifyUI& msg);

// The toggle's background image with "disable" and "enable" swapped (all occurrences).
std::string FlipToggleImage(const std::string& image);
