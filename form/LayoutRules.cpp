#include "form/LayoutRules.h"

#include <initializer_list>

#include "form/GroupVisibility.h"
#include "form/LayoutSteps.h"

namespace {

using namespace layout;

// RULE_WORK_MODE: the rows of the work mode and device model, and the pages of the transparent mode.
bool WorkModeRule(LayoutContext& ctx)
{
    CComboUI* protocol = FindCombo(ctx, "Protocolmodel");
    if (!protocol) return false;
    GroupContext groups = ctx.Groups();
    const bool transparent = protocol->GetText() == "TRNS";
    // The settings of the other protocols: hidden in the transparent mode, shown (and written)
    // again for a device in another one, also after a transparent device was read.
    SetRows(groups,
            {"ModeHorizontalLayout1", "ModeHorizontalLayout1.1", "ModeHorizontalLayout1.2", "ModeLayout1.1",
             "ModeLayout1.2"},
            !transparent);
    // Other protocols change no rows in the box, so the heights that fit them stay as they are.
    if (!transparent) return true;

    SetRows(groups, {"ModeHorizontalLayout2", "ModeHorizontalLayout3"}, true);
    SetRows(groups, {"ServerTab", "WirelessTab", "GlobalTab"}, true);
    SetRows(groups, {"DtumanageGroupBox", "ActivateGroupBox"}, true);
    for (int tab : {TAB_SERVER, TAB_WIRELESS, TAB_GLOBAL}) ctx.tabs[static_cast<std::size_t>(tab)].available = true;

    CComboUI* model = FindCombo(ctx, "DeviceModel");
    if (!model) return false;
    int mode = 60;
    int serial = 110;
    if (model->GetCurSel() == 0) {
        SetGroupVisible(groups, "ModeHorizontalLayout4", true);
        SetGroupVisible(groups, "ModeHorizontalLayout5", false);
        SetGroupVisible(groups, "ServiceGroupBox", true);
        // A client binds its serial ports to centers: the 110 px of the serial boxes hold them.
        SetRows(groups, {"bindingCenterGroupBox", "bindingCenterGroupBox2", "bindingCenterGroupBox3"}, true);
        CComboUI* heartbeat = FindCombo(ctx, "RegistrationAndHeart");
        const bool registration = heartbeat && heartbeat->GetCurSel() == 1;
        SetRows(groups, {"ModeHorizontalLayout6", "ModeHorizontalLayout7", "ModeHorizontalLayout8"}, registration);
        mode = registration ? 185 : 110;
    } else {
        SetRows(groups,
                {"ModeHorizontalLayout4", "ModeHorizontalLayout5", "ModeHorizontalLayout6", "ModeHorizontalLayout7",
                 "ModeHorizontalLayout8", "bindingCenterGroupBox", "bindingCenterGroupBox2", "bindingCenterGroupBox3",
                 "ServiceGroupBox"},
                false);
        mode = serial = 85;
    }
    SetHeight(ctx, "ModeGroupBox", mode);
    for (const char* box : {"serialGroupbox", "serial2Groupbox", "serial3Groupbox"}) SetHeight(ctx, box, serial);
    return true;
}

// RULE_ACTIVATION: the activation rows by method, the DIO boxes the method leaves to their channels.
enum Method { AUTO, SMSD, CTRL, DATA, MIXD, DIO, ALARM, kMethods };

struct MethodText {
    const char* chinese;
    const char* code;
};
// clang-format off
const MethodText kMethodTexts[kMethods] = {
    {"自动", "AUTO"},     {"短信激活", "SMSD"}, {"电话激活", "CTRL"}, {"串口激活", "DATA"},
    {"混合激活", "MIXD"}, {"I/O激活", "DIO"},    {"定时激活", "ALARM"},
};
// clang-format on

// One cell per method, in the order above: 's' show, 'h' hide, '-' leave.
struct ActivationRow {
    const char* row;
    const char* cells;
};
// clang-format off
const ActivationRow kActivationRows[] = {
    {"ActivateHorizontalLayout1", "hsshshh"},     {"ActivateHorizontalLayout1.2", "-----h-"},
    {"ActivateHorizontalLayout2", "hhhsshh"},     {"ActivateHorizontalLayout3", "hhhsshh"},
    {"ActivateHorizontalLayout4", "hhhhhsh"},     {"ActivateHorizontalLayout5", "hhhhh-h"},
    {"ActivateHorizontalLayout6", "hhhhhhh"},     {"ActivateHorizontalLayout6.1", "hshhshh"},
    {"ActivateHorizontalLayout6.1.1", "hhhhhhh"}, {"ActivateHorizontalLayout6.1.2", "hshhshh"},
    {"ActivateHorizontalLayout7", "hhshshh"},     {"ActivateHorizontalLayout8", "hshhshh"},
    {"ActivateHorizontalLayout9", "hhhhshh"},     {"ActivateHorizontalLayout_ALARM", "hhhhhhs"},
    // In channel order: each box shown asks for its channel's layout.
    {"IO1GroupBox", "ssss-ss"}, {"IO2GroupBox", "ssss-ss"}, {"IO3GroupBox", "sssssss"},
    {"IO4GroupBox", "ssss-ss"}, {"IO5GroupBox", "ssss-ss"},
};
// clang-format on
const int kActivationHeights[kMethods] = {60, 110, 85, 110, 185, 0, 85};

bool ActivationRule(LayoutContext& ctx)
{
    CComboUI* methods = FindCombo(ctx, "ActivateMethod");
    if (!methods) return false;
    const std::string text = methods->GetText();
    int method = 0;
    while (method < kMethods && text != kMethodTexts[method].chinese && text != kMethodTexts[method].code) ++method;
    // A method the form does not lay out (the device's own, or none): none of its rows is shown
    // or written, as for the automatic one, until the user picks a method.
    if (method == kMethods) method = AUTO;

    GroupContext groups = ctx.Groups();
    for (const ActivationRow& r : kActivationRows) {
        const char cell = r.cells[method];
        if (cell != '-') SetGroupVisible(groups, r.row, cell == 's');
    }
    int height = kActivationHeights[method];
    if (method == DIO) {
        CComboUI* io = FindCombo(ctx, "IO activation methods");
        if (!io) return false;
        const bool trigger = io->GetCurSel() == 0;
        SetGroupVisible(groups, "ActivateHorizontalLayout5", trigger);
        SetRows(groups,
                {"ActivateHorizontalLayout6", "ActivateHorizontalLayout6.1", "ActivateHorizontalLayout6.1.1",
                 "ActivateHorizontalLayout6.1.2"},
                false);
        if (trigger) {
            ctx.postRule(RULE_IO_SELECTION, 0);
        } else {
            for (const LayoutRule rule : {RULE_IO1_CONTROL, RULE_IO2_CONTROL, RULE_IO3_CONTROL}) ctx.postRule(rule, 0);
        }
        height = trigger ? 110 : 85;
    } else if (method == MIXD) {
        ctx.postRule(RULE_IO2_MODE, 0);
    }
    return SetHeight(ctx, "ActivateGroupBox", height);
}

// RULE_DEBUG_PORT: the debug port row.
bool DebugRule(LayoutContext& ctx)
{
    CComboUI* level = FindCombo(ctx, "Debug Level");
    if (!level) return false;
    GroupContext groups = ctx.Groups();
    SetGroupVisible(groups, "DebugHorizontalLayout1", level->GetCurSel() != 0);
    return true;
}

// RULE_SERVERS: the server rows for the total number of servers, and the section's titles.
bool ServerRule(LayoutContext& ctx)
{
    CComboUI* count = FindCombo(ctx, "ThePPPauthentication");
    CControlUI* title = ctx.pm.FindControl("ServerTitle");
    CControlUI* label = ctx.pm.FindControl("Server's Label");
    if (!count || !title || !label) return false;

    const std::string text = count->GetText();
    const bool oneOfSix = text.size() == 1 && text[0] >= '0' && text[0] <= '5';
    // Other texts change no rows: the heights that fit them stay.
    if (!oneOfSix) return true;
    const int servers = text[0] - '0';
    if (servers == 0) {
        const ParameterRow* type = ctx.table.FindParameter("Device Type");
        // A device that already holds 0 keeps it: putting 1 into the form would make the next
        // Save write a count nobody chose.
        const ParameterRow* held = ctx.table.FindParameter("ThePPPauthentication");
        const bool deviceHoldsZero = held && held->value == "0";
        if ((!type || type->value.find("M5r20") == std::string::npos) && !deviceHoldsZero) {
            if (ctx.messageBox)
                ctx.messageBox(ctx.langText("Notify", "ServerCount"), ctx.ioModel == 1 ? "6350" : "6350_E");
            count->SelectItem(1);  // its notification lays out the one-server form
            return false;
        }
    }

    GroupContext groups = ctx.Groups();
    SetGroupVisible(groups, "ServiceHorizontalLayout0", servers >= 1);
    SetGroupVisible(groups, "ServiceHorizontalLayout1", servers == 1);
    for (int i = 2; i <= 5; ++i) SetGroupVisible(groups, "ServiceHorizontalLayout" + std::to_string(i), servers >= i);
    SetGroupVisible(groups, "ServiceHorizontalLayout6", servers <= 1);
    const char* titles = servers <= 1 ? "1" : "2";
    title->SetText(ctx.langText("ModeTabItemChange", std::string("ServerTitle") + titles));
    label->SetText(ctx.langText("ModeTabItemChange", std::string("Server's Label") + titles));

    const int shownRows = servers == 0 ? 0 : servers == 1 ? 2 : servers;
    return SetHeight(ctx, "ServiceGroupBox", 60 + 25 * shownRows) &&
           SetHeight(ctx, "ServiceGroupBox2", servers <= 1 ? 110 : 85);
}

// RULE_LCP_ECHO, RULE_EXFUN, RULE_MANAGE_PLATFORM and RULE_SMS: one selector, one row, one group box.
struct SwitchRule {
    unsigned rule;
    const char* selector;
    int showAt;  // the row shows at this index; -1: at any index but 0
    const char* row;
    const char* box;
    int hiddenHeight;
    int shownHeight;
};
const SwitchRule kSwitchRules[] = {
    {RULE_LCP_ECHO, "LCP ECHO", -1, "GlobalHorizontalLayout1", "PPPGroupBox", 60, 85},
    {RULE_EXFUN, "EXFUN", -1, "GlobalHorizontalLayout2", "ICMPGroupBox", 60, 110},
    {RULE_MANAGE_PLATFORM, "dtu is connect to dtu manage platform", -1, "EquimentLayout1", "DtumanageGroupBox", 60,
     135},
    {RULE_SMS, "DTU SMS configure fun", 1, "EquimentLayout2", "DtumanageGroupBox1", 60, 135},
};

bool SwitchRowRule(LayoutContext& ctx, const SwitchRule& r)
{
    CComboUI* selector = FindCombo(ctx, r.selector);
    if (!selector) return true;
    const int index = selector->GetCurSel();
    const bool shown = r.showAt < 0 ? index != 0 : index == r.showAt;
    GroupContext groups = ctx.Groups();
    SetGroupVisible(groups, r.row, shown);
    return SetHeight(ctx, r.box, shown ? r.shownHeight : r.hiddenHeight);
}

// False when the rule ended without the closing step.
bool RunRule(LayoutContext& ctx, unsigned rule, long channel)
{
    switch (rule) {
    case RULE_WORK_MODE: return WorkModeRule(ctx);
    case RULE_ACTIVATION: return ActivationRule(ctx);
    case RULE_DEBUG_PORT: return DebugRule(ctx);
    case RULE_SERVERS: return ServerRule(ctx);
    case RULE_IO_PAGE: return true;  // the closing step only
    default: break;
    }
    for (const SwitchRule& r : kSwitchRules)
        if (r.rule == rule) return SwitchRowRule(ctx, r);
    if (rule <= RULE_LAST) return ApplyDioRule(ctx, rule, channel);
    return true;  // numbers without a rule: the closing step only
}

}  // namespace

GroupContext LayoutContext::Groups()
{
    return GroupContext{.pm = pm, .table = table, .tabs = tabs, .requestRule = [this](int rule) {
                            if (postRule) postRule(rule, 0);
                        }};
}

void ApplyLayoutRule(LayoutContext& ctx, unsigned rule, long channel)
{
    if (!RunRule(ctx, rule, channel)) return;
    GroupContext groups = ctx.Groups();
    SetIoTabAvailable(groups, ctx.ioModel == 1);
}

void CLayoutRunner::Run(LayoutContext& ctx, unsigned rule, long channel)
{
    if (m_running) {
        m_waiting.emplace_back(rule, channel);
        return;
    }
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(m_running);
    ApplyLayoutRule(ctx, rule, channel);
    while (!m_waiting.empty()) {
        const auto [next, nextChannel] = m_waiting.front();
        m_waiting.pop_front();
        ApplyLayoutRule(ctx, next, nextChannel);
    }
}
