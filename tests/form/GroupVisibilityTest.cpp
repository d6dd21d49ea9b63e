/*
 * Checks what SetGroupVisible and SetIoTabAvailable change: a control's visibility, the inUse
 * flags of the parameters listed for a group, the tab record and the layout rules requested. The
 * tests drive a fixture form through ctx and mostly compare a snapshot of all flags from before a
 * call with one from after it, so a flag moved by mistake shows up as well as a missing one.
 * Requested rules are recorded and not run, which is why flags that a rule would settle stay
 * cleared here.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "form/GroupVisibility.h"
#include "form/LayoutRuleIds.h"

namespace {

// The real parameter table, a form holding a control for every group of the table plus a
// tab header, and the rules requested.
class Groups : public ::testing::Test {
protected:
    CPaintManagerUI pm;
    CParameterTable table;
    TabTable tabs;
    std::vector<int> rules;
    // Built from the members above, so it has to stay below them: members are initialised in
    // declaration order. The callback records the rule number instead of running the rule.
    GroupContext ctx{
        .pm = pm, .table = table, .tabs = tabs, .requestRule = [this](int rule) { rules.push_back(rule); }};

    void SetUp() override
    {
        table.BuildParameterTable();
        for (int i = 0; i < kTabCount; ++i)
            tabs[static_cast<std::size_t>(i)] = {kTabNames[static_cast<std::size_t>(i)], true};
        auto* root = new CVerticalLayoutUI;
        for (const std::string& group : GroupNames()) root->Add(Named(group));
        root->Add(Named("ServerTab"));
        root->Add(Named("IOTab"));
        pm.AttachDialog(root);
    }
    static CControlUI* Named(const std::string& name)
    {
        auto* c = new CHorizontalLayoutUI;
        c->SetName(name);
        return c;
    }
    std::map<std::string, bool> Flags() const
    {
        std::map<std::string, bool> flags;
        for (const auto& [name, row] : table) flags[name] = row.inUse;
        return flags;
    }
    // Names whose flag differs between two snapshots (a new row counts when not in use).
    static std::set<std::string> Changed(const std::map<std::string, bool>& before,
                                         const std::map<std::string, bool>& after)
    {
        std::set<std::string> changed;
        // The walk goes over the later snapshot, so a row that had vanished from the table would
        // not be reported.
        for (const auto& [name, inUse] : after) {
            auto it = before.find(name);
            // A row absent before is compared as if it had been in use: one that appears with
            // false is reported, one that appears with true is not.
            if (it == before.end() ? !inUse : it->second != inUse) changed.insert(name);
        }
        return changed;
    }
    bool InUse(const std::string& name) { return table.ParameterAt(name).inUse; }
    void SetInUse(const std::vector<std::string>& names, bool inUse)
    {
        for (const std::string& n : names) table.ParameterAt(n).inUse = inUse;
    }
};

// Expected out of use both after hiding and after showing ServiceGroupBox; the primary server's
// two rows are kept apart because showing sets them directly.
const std::vector<std::string> kOtherServers = {
    "Secondary Server's Ip", "Secondary Server's Port", "Server2's Ip", "Server2's Port",
    "Server3's Ip",          "Server3's Port",          "Server4's Ip", "Server4's Port",
    "Server5's Ip",          "Server5's Port"};

// A misspelt name in the group table would silently never be written: every name it lists
// is a row of the parameter table, but for the two that only carry a flag.
TEST_F(Groups, EveryListedParameterIsARowOfTheTable)
{
    // These two have no row in a freshly built table. gtest makes a new fixture for each test, so
    // rows added by hiding a group elsewhere cannot appear here.
    const std::set<std::string> flagOnly = {"RS485 port binding center", "DTU sms exception reporting"};
    for (const std::string& group : GroupNames()) {
        for (const std::string& p : *GroupParameters(group)) {
            if (flagOnly.count(p)) EXPECT_EQ(table.FindParameter(p), nullptr) << p;
            else EXPECT_NE(table.FindParameter(p), nullptr) << group << ": " << p;
        }
    }
    EXPECT_EQ(GroupParameters("ServerTab"), nullptr);
    EXPECT_EQ(*GroupParameters("IOLayout4.3"), std::vector<std::string>{"DIO4 reported methods"});
    EXPECT_EQ(*GroupParameters("IOLayout5.7"),
              (std::vector<std::string>{"DIO5 upper threshold", "DIO5 lower threshold"}));
}

// Hiding must clear exactly the listed flags, and showing must bring the whole table back to its
// snapshot, which works because these parameters are in use at the start.
TEST_F(Groups, PlainGroupFlagsFollowVisibilityAndNothingElse)
{
    struct Case {
        const char* group;
        std::set<std::string> parameters;
    };
    const Case cases[] = {
        {"IOLayout4.3", {"DIO4 reported methods"}},      {"IOLayout2.4.1", {"The DIO2 data format"}},
        {"DebugHorizontalLayout1", {"Debugging  port"}}, {"ModeHorizontalLayout1", {"Modem'sID number", "PhoneNO."}},
        {"UserPwdVLayout", {"User Id", "Password"}},
    };
    for (const Case& c : cases) {
        const auto before = Flags();
        SetGroupVisible(ctx, c.group, false);
        EXPECT_FALSE(pm.FindControl(c.group)->IsShown());
        EXPECT_EQ(Changed(before, Flags()), c.parameters) << c.group;
        SetGroupVisible(ctx, c.group, true);
        EXPECT_TRUE(pm.FindControl(c.group)->IsShown());
        EXPECT_EQ(Flags(), before) << c.group;
    }
    EXPECT_TRUE(rules.empty());
}

TEST_F(Groups, FlagOnlyNamesGetARowWithoutKind)
{
    // Before this call the table has no such row; hiding the group creates it just to hold the
    // flag.
    SetGroupVisible(ctx, "bindingCenterGroupBox3", false);
    const ParameterRow* row = table.FindParameter("RS485 port binding center");
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->inUse);
    EXPECT_EQ(row->kind, "");
}

// Hiding is tried with the primary's flags both cleared and set, because a single start could not
// tell a flag left alone from one written with the same value. Showing then has to set the two
// primary rows and leave the other ten to RULE_SERVERS.
TEST_F(Groups, ServiceGroupBoxShowsThePrimaryAndHidesTheOthers)
{
    SetInUse({"Server's Ip", "Server's Port"}, false);
    SetGroupVisible(ctx, "ServiceGroupBox", false);
    for (const std::string& p : kOtherServers) EXPECT_FALSE(InUse(p)) << p;
    EXPECT_FALSE(InUse("Server's Ip"));
    SetInUse({"Server's Ip", "Server's Port"}, true);
    SetGroupVisible(ctx, "ServiceGroupBox", false);
    EXPECT_TRUE(InUse("Server's Ip"));  // hiding leaves the primary as it was
    EXPECT_TRUE(InUse("Server's Port"));
    EXPECT_TRUE(rules.empty());

    SetInUse({"Server's Ip", "Server's Port"}, false);
    SetGroupVisible(ctx, "ServiceGroupBox", true);
    EXPECT_TRUE(InUse("Server's Ip"));
    EXPECT_TRUE(InUse("Server's Port"));
    for (const std::string& p : kOtherServers) EXPECT_FALSE(InUse(p)) << p;  // left to the rule
    EXPECT_EQ(rules, std::vector<int>{RULE_SERVERS});
}

TEST_F(Groups, DioGroupBoxesClearTheWholeChannelAndRequestTheirRule)
{
    const std::pair<char, int> channels[] = {
        {'1', RULE_DIO1}, {'2', RULE_DIO2}, {'3', RULE_DIO3}, {'4', RULE_DIO4}, {'5', RULE_DIO5}};
    for (const auto& [digit, rule] : channels) {
        const std::string box = std::string("IO") + digit + "GroupBox";
        const std::string dio = std::string("DIO") + digit;
        // Taken anew for each channel, since the channel before it leaves flags such as its
        // protocol cleared.
        const auto before = Flags();
        rules.clear();
        SetGroupVisible(ctx, box, false);
        const std::set<std::string> changed = Changed(before, Flags());
        // Fourteen flags must flip, so the channel's parameters still have to be in use, untouched
        // by the channels before it. Five are checked by name; for IO2GroupBox they include DIO2
        // protocol and The DIO2 data format.
        EXPECT_EQ(changed.size(), 14u) << box;
        for (const char* suffix : {" workmode", " protocol", " output control result", " upper threshold"})
            EXPECT_TRUE(changed.count(dio + suffix)) << dio + suffix;
        EXPECT_TRUE(changed.count("The " + dio + " data format")) << box;
        EXPECT_TRUE(rules.empty());

        SetGroupVisible(ctx, box, true);
        EXPECT_TRUE(InUse(dio + " workmode"));
        EXPECT_FALSE(InUse(dio + " protocol")) << "left to rule " << rule;
        EXPECT_EQ(rules, std::vector<int>{rule});
    }
}

// Showing a group that is already visible asks again: two shows give two entries, and the hide
// after them adds none.
TEST_F(Groups, ShowingRequestsTheRuleEveryTime)
{
    SetGroupVisible(ctx, "ActivateHorizontalLayout5", true);
    SetGroupVisible(ctx, "ActivateHorizontalLayout5", true);
    SetGroupVisible(ctx, "ActivateHorizontalLayout5", false);
    EXPECT_EQ(rules, (std::vector<int>{RULE_IO_SELECTION, RULE_IO_SELECTION}));
    EXPECT_FALSE(InUse("I/O selection"));
}

// The cleared names are checked after the show, so showing must not switch them back on; that is
// left to RULE_ACTIVATION.
TEST_F(Groups, ActivateGroupBoxHiddenAndShownKeepsOnlySmsActivationInUse)
{
    const std::vector<std::string> cleared = {
        "ActivationPhoneNO.",    "I/O1 control", "I/O2 control",          "I/O3 control",    "I/O selection",
        "IO activation methods", "RegisterInfo", "RegistrationReplyInfo", "HeartbeatPacket", "HeartbeatPacketReplyInfo",
        "ActivationInterface",   "DataFormat",   "On-line data",          "Offline data"};
    SetGroupVisible(ctx, "ActivateGroupBox", false);
    EXPECT_FALSE(InUse("SMSActivationNO."));
    SetGroupVisible(ctx, "ActivateGroupBox", true);
    EXPECT_TRUE(InUse("SMSActivationNO."));
    for (const std::string& p : cleared) EXPECT_FALSE(InUse(p)) << p;
    EXPECT_EQ(rules, std::vector<int>{RULE_ACTIVATION});
}

TEST_F(Groups, NamesWithoutParametersOrWithoutControl)
{
    auto before = Flags();
    SetGroupVisible(ctx, "ServerTab", false);
    EXPECT_FALSE(pm.FindControl("ServerTab")->IsShown());
    EXPECT_EQ(Flags(), before);

    // As if its page had failed to build: the table lists parameters, the form has no control.
    pm.FindControl("IO2GroupBox")->SetName("");
    pm.FindControl("IOLayout4.3")->SetName("");
    // With its control, showing IO2GroupBox requests RULE_DIO2 and moves flags; without it the
    // call must do neither. NoSuchGroup has no control and no list.
    SetGroupVisible(ctx, "IO2GroupBox", false);
    SetGroupVisible(ctx, "IO2GroupBox", true);
    SetGroupVisible(ctx, "IOLayout4.3", false);
    SetGroupVisible(ctx, "NoSuchGroup", true);
    EXPECT_EQ(Flags(), before);
    EXPECT_TRUE(rules.empty());
}

// Parameters keep their flags when the tab is withdrawn; the record in tabs and the header's
// visibility are what moves, and they move together.
TEST_F(Groups, IoTabAvailabilityMovesRecordAndHeaderOnly)
{
    const auto before = Flags();
    SetIoTabAvailable(ctx, false);
    EXPECT_FALSE(tabs[TAB_IO].available);
    EXPECT_FALSE(pm.FindControl("IOTab")->IsShown());
    SetIoTabAvailable(ctx, true);
    EXPECT_TRUE(tabs[TAB_IO].available);
    EXPECT_TRUE(pm.FindControl("IOTab")->IsShown());
    EXPECT_EQ(Flags(), before);

    // Without its header the record still follows.
    pm.FindControl("IOTab")->SetName("");
    SetIoTabAvailable(ctx, false);
    EXPECT_FALSE(tabs[TAB_IO].available);
}

}  // namespace
