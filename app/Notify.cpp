/*
 * Routes form notifications to the work they stand for. Notify picks a handler by the
 * notification's type, and the handler decides by the sender's name, or by its pointer for the
 * window buttons. Handlers do little themselves: they queue jobs through ctx.pushJob, send
 * messages through ctx.postMessage or call a frame callback, and test each callback first because
 * it may be empty. Names are compared whole, except for raw commands and tab options, which match
 * on a part.
 */
#include "app/Notify.h"

#include <array>
#include <cstdio>
#include <exception>

#include "app/Messages.h"
#include "app/settings/Settings.h"
#include "form/LayoutRuleIds.h"
#include "link/DeviceCommands.h"

namespace {

// Every toggle flips on click, "GPRS2GPS" included.
const std::array<const char*, 12> kToggles = {
    "COM2Zigbee", "Zigbee2COM", "COM2GPS",   "GPS2COM",   "Zigbee2GPRS", "GPRS2Zigbee",
    "COM2Lora",   "Lora2COM",   "Lora2GPRS", "GPRS2Lora", "GPS2GPRS",    "GPRS2GPS",
};

const std::array<const char*, 6> kServerAddresses = {
    "Server's Ip", "Secondary Server's Ip", "Server2's Ip", "Server3's Ip", "Server4's Ip", "Server5's Ip",
};

struct RuleOfSelector {
    const char* name;
    WPARAM rule;
    LPARAM lParam;
};

// Selectors whose name alone decides the rule. lParam carries the channel for RULE_DATA_FORMAT, so
// "The DIO3 data format" sends 3; the other rules here send 0.
const RuleOfSelector kSelectorRules[] = {
    {"Protocolmodel", RULE_WORK_MODE, 0},
    {"DeviceModel", RULE_WORK_MODE, 0},
    {"RegistrationAndHeart", RULE_WORK_MODE, 0},
    {"ActivateMethod", RULE_ACTIVATION, 0},
    {"Debug Level", RULE_DEBUG_PORT, 0},
    {"ThePPPauthentication", RULE_SERVERS, 0},
    {"LCP ECHO", RULE_LCP_ECHO, 0},
    {"EXFUN", RULE_EXFUN, 0},
    {"dtu is connect to dtu manage platform", RULE_MANAGE_PLATFORM, 0},
    {"I/O selection", RULE_IO_SELECTION, 0},
    {"I/O1 control", RULE_IO1_CONTROL, 0},
    {"I/O2 control", RULE_IO2_CONTROL, 0},
    {"I/O3 control", RULE_IO3_CONTROL, 0},
    {"DTU SMS configure fun", RULE_SMS, 0},
    {"The DIO1 data format", RULE_DATA_FORMAT, 1},
    {"The DIO2 data format", RULE_DATA_FORMAT, 2},
    {"The DIO3 data format", RULE_DATA_FORMAT, 3},
    {"The DIO4 data format", RULE_DATA_FORMAT, 4},
    {"The DIO5 data format", RULE_DATA_FORMAT, 5},
    {"LORA Mode", RULE_IO_PAGE, 0},
    {"I/O2 Mode", RULE_IO2_MODE, 0},
    {"I/O1 Mode", RULE_IO1_MODE, 0},
};

// Rule of the DIO channel selectors ("DIO<k> workmode", ... "DIO<k> protocol").
const std::array<WPARAM, 5> kDioRules = {RULE_DIO1, RULE_DIO2, RULE_DIO3, RULE_DIO4, RULE_DIO5};
const std::array<const char*, 4> kDioSelectorSuffixes = {
    " workmode",
    " reported methods",
    " interface",
    " protocol",
};

template <std::size_t N>
bool OneOf(const std::string& name, const std::array<const char*, N>& names)
{
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

void Push(NotifyContext& ctx, int kind, std::string command)
{
    if (ctx.pushJob) ctx.pushJob({.kind = kind, .command = std::move(command)});
}

// A job with its kind's own command.
void Push(NotifyContext& ctx, int kind)
{
    if (ctx.pushJob) ctx.pushJob(JobOf(kind));
}

void Post(NotifyContext& ctx, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
{
    if (ctx.postMessage) ctx.postMessage(msg, wParam, lParam);
}

void Call(const std::function<void()>& f)
{
    if (f) f();
}

void PostRule(NotifyContext& ctx, WPARAM rule, LPARAM lParam = 0)
{
    Post(ctx, UM_APPLY_LAYOUT, rule, lParam);
}

// Window buttons come first and are compared by pointer; the sender is not null here, so a button
// pointer left null cannot match. In the name chain the first match wins, and an unknown name does
// nothing.
void OnClick(NotifyContext& ctx, CControlUI* sender)
{
    if (sender == ctx.closeBtn) {
        if (ctx.postQuit) ctx.postQuit(0);
        return;
    }
    if (sender == ctx.minBtn || sender == ctx.maxBtn || sender == ctx.restoreBtn) {
        const WPARAM sc = sender == ctx.minBtn ? SC_MINIMIZE : sender == ctx.maxBtn ? SC_MAXIMIZE : SC_RESTORE;
        if (ctx.postSysCommand) ctx.postSysCommand(sc);
        return;
    }

    const std::string& name = sender->GetName();
    if (name == "Open") {
        Call(ctx.onStartCom);
    } else if (name == "Clear" && ctx.clearLog) {
        ctx.clearLog();
    } else if (name == "Clear") {
        CControlUI* pane = ctx.logPane;
        if (!pane) pane = ctx.form.FindControl("richedit");
        if (pane) pane->SetText("");
    } else if (name == "SaveLog") {
        Call(ctx.saveLog);
    } else if (name == "HelpBtn") {
        Call(ctx.showHelp);
    } else if (name == "Load") {
        Push(ctx, KIND_READ_CONFIG);
    } else if (name == "Save") {
        Call(ctx.saveChanges);
    } else if (name == "RestoreFactory") {
        if (!ctx.confirmFactory || ctx.confirmFactory()) Push(ctx, KIND_FACTORY);
    } else if (name == "Login") {
        Call(ctx.onLogin);
    } else if (name == "SaveToFile") {
        Post(ctx, UM_SAVE_FILE);
    } else if (name == "LoadFromFile") {
        Post(ctx, UM_LOAD_FILE);
    } else if (name == "SetTime") {
        Call(ctx.onSetTime);
    } else if (name == "READFILELOG") {
        Push(ctx, KIND_READ_LOG);
    } else if (name == "CPIN") {
        // The command depends on bg36 at the time of the click, so it is passed along instead of
        // taken from JobOf.
        Push(ctx, KIND_SIM, ctx.bg36 ? kSimCommandBg36 : kSimCommand);
    } else if (name == "CSQ") {
        Push(ctx, KIND_SIGNAL);
    } else if (name == "GetVer") {
        Push(ctx, KIND_VERSION);
    } else if (name.find("AT+") != std::string::npos) {
        // The control's name is the command: "AT+X" queues "AT+X\r\n". The test accepts "AT+"
        // anywhere, and the whole name goes out, with any text before it.
        Push(ctx, KIND_RAW, name + "\r\n");
    } else if (name == "quit") {
        Push(ctx, KIND_QUIT);
        // The command controls go off at once, before the device answers.
        Post(ctx, UM_UI_STATE, 0, UI_GROUP_LOGIN);
    } else if (name == "TabLeft") {
        if (ctx.refreshTabStrip) ctx.refreshTabStrip(1);
    } else if (name == "TabRight") {
        if (ctx.refreshTabStrip) ctx.refreshTabStrip(2);
    } else if (OneOf(name, kToggles)) {
        // The image name holds the toggle's state here, so a click changes only the picture and
        // queues no job.
        sender->SetBkImage(FlipToggleImage(sender->GetBkImage()));
    }
}

// Shows the page whose tab name contains the option's name. The index serves as both table row and
// page number, so ctx.tabs and the pages of "switch" must keep the same order. The first match
// wins, which matters when a name is part of several tab names.
void OnSelectChanged(NotifyContext& ctx, CControlUI* sender)
{
    auto* pages = dynamic_cast<CTabLayoutUI*>(ctx.form.FindControl("switch"));
    if (!pages) return;
    const std::string& option = sender->GetName();
    for (int i = 0; i < kTabCount; ++i) {
        if (ctx.tabs[i].name.find(option) != std::string::npos) {
            pages->SelectItem(i);
            return;
        }
    }
}

void OnItemSelect(NotifyContext& ctx, CControlUI* sender)
{
    const std::string& name = sender->GetName();
    for (const RuleOfSelector& r : kSelectorRules) {
        if (name == r.name) {
            PostRule(ctx, r.rule, r.lParam);
            return;
        }
    }
    for (std::size_t k = 0; k < kDioRules.size(); ++k) {
        // k counts from 0 and the names from 1: k = 2 gives "DIO3", so "DIO3 protocol" posts
        // kDioRules[2], which is RULE_DIO3.
        const std::string prefix = "DIO" + std::to_string(k + 1);
        for (const char* suffix : kDioSelectorSuffixes) {
            if (name == prefix + suffix) {
                PostRule(ctx, kDioRules[k]);
                return;
            }
        }
    }
    if (name == "IO activation methods") {
        PostRule(ctx, RULE_ACTIVATION);
        auto* combo = dynamic_cast<CComboUI*>(ctx.form.FindControl(name));
        if (!combo) return;
        const int index = combo->GetCurSel();
        // Index 0 adds one rule and index 1 adds three, each posted after RULE_ACTIVATION; any
        // other index adds none.
        if (index == 0) {
            PostRule(ctx, RULE_IO_SELECTION);
        } else if (index == 1) {
            PostRule(ctx, RULE_IO1_CONTROL);
            PostRule(ctx, RULE_IO2_CONTROL);
            PostRule(ctx, RULE_IO3_CONTROL);
        }
    } else if (name == "Language") {
        Post(ctx, UM_SWITCH_LANGUAGE);
    }
}

void OnSetFocus(NotifyContext& ctx, CControlUI* sender)
{
    // loggedIn is a reference, so the login state at the moment of focus decides whether the query
    // goes out.
    if (sender->GetName() == "FINDNETMODE" && ctx.loggedIn) Push(ctx, KIND_NET_MODE);
}

void OnKillFocus(NotifyContext& ctx, CControlUI* sender)
{
    if (!OneOf(sender->GetName(), kServerAddresses)) return;
    if (sender->GetText().find(' ') == std::string::npos) return;
    // A warning only: the address stays as typed.
    if (ctx.messageBox) ctx.messageBox(GetLangText("Notify", "IpNotice"), ctx.ioModel == 1 ? "6350" : "6350_E");
}

}  // namespace

// One direction holds for the whole string: if "disable" occurs anywhere, each "disable" becomes
// "enable"; otherwise each "enable" becomes "disable". So "a_enable.png" gives "a_disable.png",
// and a second call gives the first name back. A string with neither word comes back unchanged.
std::string FlipToggleImage(const std::string& image)
{
    const bool off = image.find("disable") != std::string::npos;
    const std::string from = off ? "disable" : "enable";
    const std::string to = off ? "enable" : "disable";
    std::string result;
    std::size_t pos = 0;
    // pos moves past each hit in the source string, so the inserted words are not searched again.
    for (std::size_t hit; (hit = image.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        result.append(image, pos, hit - pos);
        result += to;
    }
    result.append(image, pos, std::string::npos);
    return result;
}

// Exceptions from the handlers and the callbacks they run end here with a line on stderr, so they
// do not reach the code that raised the notification. What a handler did before the throw stays
// done.
void Notify(NotifyContext& ctx, TNotifyUI& msg)
{
    CControlUI* sender = msg.pSender;
    if (!sender) return;
    try {
        const std::string& type = msg.sType;
        if (type == "click") OnClick(ctx, sender);
        else if (type == "selectchanged") OnSelectChanged(ctx, sender);
        else if (type == "itemselect") OnItemSelect(ctx, sender);
        else if (type == "setfocus") OnSetFocus(ctx, sender);
        else if (type == "killfocus") OnKillFocus(ctx, sender);
        else if (type == "resized" && ctx.onResized) ctx.onResized(sender);
        else if (type == "menuselect" && ctx.onMenuSelect) ctx.onMenuSelect(sender, msg.sItem);
        // "windowinit", "dropdown" and anything else: nothing.
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Notify: %s on \"%s\": %s\n", msg.sType.c_str(), sender->GetName().c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "Notify: %s on \"%s\" failed\n", msg.sType.c_str(), sender->GetName().c_str());
    }
}
