/*
 * Shows and hides named groups of the form and keeps the in-use flags of the parameters inside in
 * step. A table from group name to behaviour is built on first use from the lists below, with the
 * DIO patterns written out for each channel, and is not changed afterwards. SetGroupVisible finds
 * the control, then its table entry, sets the flags and, on showing, may request a layout rule
 * that arranges the contents later. Groups can share parameters, as a box and a row inside it do,
 * so the last call decides a shared flag and the order of calls matters.
 */
#include "form/GroupVisibility.h"

#include "form/LayoutRuleIds.h"

#include <algorithm>
#include <map>

namespace {

using Names = std::vector<std::string>;

struct PlainGroup {
    const char* group;
    // Passed to ParameterAt exactly as written, so odd spelling or spacing here is part of the
    // key.
    Names parameters;
};

// Groups whose parameters simply follow the group's visibility.
const std::vector<PlainGroup> kPlainGroups = {
    {"ModeHorizontalLayout1", {"Modem'sID number", "PhoneNO."}},
    {"ModeHorizontalLayout1.1", {"Modem'sID number"}},
    {"ModeHorizontalLayout1.2", {"Deliver Recved Tcp Data Directly"}},
    {"ModeLayout1.1", {"sms Phone1 No", "sms Phone2 No", "sms Phone3 No", "sms Phone4 No"}},
    {"ModeLayout1.2", {"Show Phone NO", "Encode Hex SMS"}},
    {"ModeHorizontalLayout2", {"DeviceModel", "Transferprotocol"}},
    {"ModeHorizontalLayout4", {"RegistrationAndHeart"}},
    {"ModeHorizontalLayout5", {"ListenPort"}},
    {"ModeHorizontalLayout6", {"HeartbeatTime"}},
    {"ModeHorizontalLayout7", {"RegisterIsHex"}},
    {"ModeHorizontalLayout8", {"RegisterInfo", "RegistrationReplyInfo", "HeartbeatPacket", "HeartbeatPacketReplyInfo"}},
    {"ActivateHorizontalLayout7", {"ActivationPhoneNO."}},
    {"ActivateHorizontalLayout8", {"SMSActivationNO."}},
    {"ActivateHorizontalLayout9", {"I/O1 Mode", "I/O2 Mode"}},
    {"ActivateHorizontalLayout2", {"On-line data", "Offline data"}},
    {"ActivateHorizontalLayout3", {"ActivationInterface", "DataFormat"}},
    {"ActivateHorizontalLayout4", {"IO activation methods"}},
    {"ActivateHorizontalLayout6", {"I/O1 control", "I/O2 control"}},
    {"ActivateHorizontalLayout6.1.1", {"I/O3 control"}},
    {"ActivateHorizontalLayout6.1.2", {"Sms Daemon Password"}},
    {"ActivateHorizontalLayout_ALARM", {"ALARM Inact Time", "ALARM Act Time"}},
    {"DebugHorizontalLayout1", {"Debugging  port"}},
    {"ServiceHorizontalLayout0", {"Server's Ip", "Server's Port"}},
    {"ServiceHorizontalLayout1", {"Secondary Server's Ip", "Secondary Server's Port"}},
    {"ServiceHorizontalLayout2", {"Server2's Ip", "Server2's Port"}},
    {"ServiceHorizontalLayout3", {"Server3's Ip", "Server3's Port"}},
    {"ServiceHorizontalLayout4", {"Server4's Ip", "Server4's Port"}},
    {"ServiceHorizontalLayout5", {"Server5's Ip", "Server5's Port"}},
    {"GlobalHorizontalLayout2", {"ICMP Ip", "ICMP interval", "ICMP testing number"}},
    {"GlobalHorizontalLayout1", {"Lcp echo interval", "Lcp echo testing number"}},
    {"EquimentLayout1",
     {"Dtu manage id", "dtu manage server's Ip", "Dtumanagetransferprotocol", "dtu manage server's Port"}},
    {"EquimentLayout2", {"DTU SMS configure password", "DTU SMS administrator number", "DTU sms exception reporting"}},
    {"bindingCenterGroupBox", {"A serial port binding center"}},
    {"bindingCenterGroupBox2", {"A serial 2 port binding center"}},
    {"bindingCenterGroupBox3", {"RS485 port binding center"}},
    {"LoraLayout", {"LORA TAddr"}},
    {"UserPwdVLayout", {"User Id", "Password"}},
};

// The rows of one DIO channel; '#' stands for the channel digit, 1 to 5.
const std::vector<PlainGroup> kDioChannelGroups = {
    {"IOLayout#.1", {"DIO# protocol"}},
    {"IOLayout#.2", {"DIO# interface"}},
    {"IOLayout#.2.1", {"DIO# SMS number"}},
    {"IOLayout#.3", {"DIO# reported methods"}},
    {"IOLayout#.3.1", {"DIO# reported times"}},
    {"IOLayout#.3.2", {"DIO# query command"}},
    {"IOLayout#.4.1", {"The DIO# data format"}},
    {"IOLayout#.4.2", {"DIO# output control result"}},
    {"IOLayout#.5", {"DIO# high level information", "DIO# low level information"}},
    {"IOLayout#.6", {"DIO# and mapping center"}},
    {"IOLayout#.7", {"DIO# upper threshold", "DIO# lower threshold"}},
};

// Besides its workmode, the parameters a channel's group box clears when hidden.
const Names kDioChannelOthers = {
    "DIO# protocol",
    "DIO# interface",
    "DIO# SMS number",
    "DIO# reported methods",
    "DIO# reported times",
    "DIO# query command",
    "The DIO# data format",
    "DIO# high level information",
    "DIO# low level information",
    "DIO# and mapping center",
    "DIO# upper threshold",
    "DIO# lower threshold",
    "DIO# output control result",
};

// Groups that also arrange their own contents when shown.
struct SpecialGroup {
    const char* group;
    Names always;
    int ruleOnShow;
    // Showing ServiceGroupBox sets the first server's two flags; hiding it leaves these two as
    // they are.
    Names onShow;
    // Showing the group does not set these again; that is left to the requested rule. With three
    // servers, RULE_SERVERS shows rows 2 and 3, which sets the flags of Server2 and Server3.
    Names onHide;
};

const std::vector<SpecialGroup> kSpecialGroups = {
    {"ActivateHorizontalLayout5", {"I/O selection"}, RULE_IO_SELECTION, {}, {}},
    // Its list names the platform row's parameters too; the row's own rule puts them right
    // again, or a hidden platform row would stay in use.
    {"DtumanageGroupBox",
     {"dtu is connect to dtu manage platform", "Dtu manage id", "dtu manage server's Ip", "Dtumanagetransferprotocol",
      "dtu manage server's Port"},
     RULE_MANAGE_PLATFORM,
     {},
     {}},
    {"ServiceGroupBox",
     {},
     RULE_SERVERS,
     {"Server's Ip", "Server's Port"},
     {"Secondary Server's Ip", "Secondary Server's Port", "Server2's Ip", "Server2's Port", "Server3's Ip",
      "Server3's Port", "Server4's Ip", "Server4's Port", "Server5's Ip", "Server5's Port"}},
    {"ActivateGroupBox",
     {"SMSActivationNO."},
     RULE_ACTIVATION,
     {},
     {"ActivationPhoneNO.", "I/O1 control", "I/O2 control", "I/O3 control", "I/O selection", "IO activation methods",
      "RegisterInfo", "RegistrationReplyInfo", "HeartbeatPacket", "HeartbeatPacketReplyInfo", "ActivationInterface",
      "DataFormat", "On-line data", "Offline data", "SMSActivationNO."}},
};

// Group box of each DIO channel and the rule that lays it out.
const std::vector<std::pair<char, int>> kDioGroupBoxRules = {
    {'1', RULE_DIO1}, {'2', RULE_DIO2}, {'3', RULE_DIO3}, {'4', RULE_DIO4}, {'5', RULE_DIO5}};

std::string ForChannel(std::string text, char digit)
{
    // Replaces each '#' and leaves a name without one unchanged: "The DIO# data format" with '2'
    // gives "The DIO2 data format". The digit is a character, not a number.
    std::replace(text.begin(), text.end(), '#', digit);
    return text;
}

Names ForChannel(const Names& names, char digit)
{
    Names out;
    for (const std::string& n : names) out.push_back(ForChannel(n, digit));
    return out;
}

std::map<std::string, GroupBehaviour> BuildTable()
{
    std::map<std::string, GroupBehaviour> table;
    // Takes the behaviour by value, so it can fill in `all` and move the result into the table. If
    // a name is added twice, emplace keeps the first entry and drops the later one.
    auto add = [&table](const std::string& name, GroupBehaviour b) {
        // A parameter may stand in two lists: ActivateGroupBox has "SMSActivationNO." in both
        // `always` and `onHide`. The search keeps it once in `all`, at its first place.
        for (const Names* list : {&b.always, &b.onShow, &b.onHide})
            for (const std::string& p : *list)
                if (std::find(b.all.begin(), b.all.end(), p) == b.all.end()) b.all.push_back(p);
        table.emplace(name, std::move(b));
    };
    // The -1 means no rule; 0 could not, as it is RULE_WORK_MODE.
    for (const PlainGroup& g : kPlainGroups) add(g.group, {g.parameters, -1, {}, {}, {}});
    // Digit and rule come as pairs because the rule numbers do not run on: RULE_DIO3 is 9 but
    // RULE_DIO4 is 20.
    for (const auto& [digit, rule] : kDioGroupBoxRules) {
        for (const PlainGroup& g : kDioChannelGroups)
            add(ForChannel(g.group, digit), {ForChannel(g.parameters, digit), -1, {}, {}, {}});
        // Hiding a channel's box clears its work mode and all its other parameters. Showing it
        // sets only the work mode; the rule then shows the rows that mode needs, and they set
        // their own flags.
        add(ForChannel("IO#GroupBox", digit),
            {{ForChannel("DIO# workmode", digit)}, rule, {}, ForChannel(kDioChannelOthers, digit), {}});
    }
    for (const SpecialGroup& g : kSpecialGroups) add(g.group, {g.always, g.ruleOnShow, g.onShow, g.onHide, {}});
    return table;
}

const std::map<std::string, GroupBehaviour>& Table()
{
    // Built once, at the first call, so pointers to its entries stay valid while the program runs.
    // That call must come after the lists above are constructed, so not from a static initialiser
    // in another file.
    static const std::map<std::string, GroupBehaviour> table = BuildTable();
    return table;
}

void SetFlags(CParameterTable& table, const Names& names, bool inUse)
{
    for (const std::string& name : names) table.ParameterAt(name).inUse = inUse;
}

}  // namespace

const GroupBehaviour* FindGroup(const std::string& group)
{
    auto it = Table().find(group);
    return it == Table().end() ? nullptr : &it->second;
}

const std::vector<std::string>* GroupParameters(const std::string& group)
{
    // The result points into the shared table; callers must not free it.
    const GroupBehaviour* b = FindGroup(group);
    return b ? &b->all : nullptr;
}

std::vector<std::string> GroupNames()
{
    std::vector<std::string> names;
    // The map's order is by character code, so capitals come first: "ServiceGroupBox" before
    // "bindingCenterGroupBox". DIO names appear with their digits, not with '#'.
    for (const auto& entry : Table()) names.push_back(entry.first);
    return names;
}

void SetGroupVisible(GroupContext& ctx, const std::string& groupName, bool shown)
{
    CControlUI* control = ctx.pm.FindControl(groupName);
    // Leaves before any flag is touched or any rule requested, so parameters of a group this form
    // lacks keep their state.
    if (!control) return;
    control->SetVisible(shown);
    const GroupBehaviour* b = FindGroup(groupName);
    // Names without an entry, such as "IOTab" or "ModeHorizontalLayout3", change only their
    // visibility.
    if (!b) return;
    SetFlags(ctx.table, b->always, shown);
    if (shown) {
        SetFlags(ctx.table, b->onShow, true);
        // Requested on each showing, even if the group was already visible. The rule is queued, so
        // the flags set above hold until it runs and can then correct them. An empty requestRule
        // is skipped, since calling an empty std::function throws.
        if (b->ruleOnShow >= 0 && ctx.requestRule) ctx.requestRule(b->ruleOnShow);
    } else {
        // No rule is requested on hiding, so the parameters the rule may have turned on have to be
        // cleared here.
        SetFlags(ctx.table, b->onHide, false);
    }
}

void SetIoTabAvailable(GroupContext& ctx, bool available)
{
    // Set even when the form has no "IOTab" control. That name has no table entry, so the DIO
    // parameters' flags stay as they are.
    ctx.tabs[TAB_IO].available = available;
    SetGroupVisible(ctx, "IOTab", available);
}
