// The layout rules of the work mode, activation, servers and the one-row switches, each run on
// its own against the real skin: rows, heights, labels and the rules each asks for.
#include <gtest/gtest.h>

#include "tests/form/LayoutFixture.h"

namespace {

using Posted = std::vector<std::pair<int, long>>;

// Channel 0 throughout. Posted is compared as a sequence, so the order of the rules matters as
// much as their presence.
Posted Requests(std::initializer_list<int> rules)
{
    Posted out;
    for (int r : rules) out.emplace_back(r, 0);
    return out;
}

// Runs each test once per language. The form f lives for a whole test, so a case starts from what
// the one before it left unless it sets its own start; that is why the tests force rows, tabs or
// selections first.
class LayoutRules : public ::testing::TestWithParam<int> {
protected:
    LayoutForm f{GetParam()};
};

// Shown reports on these names alone, so a row missing from the list would go unchecked. Group
// boxes and tab headers stand beside the rows because the rule sets their visibility too.
const std::vector<std::string> kModeRows = {"ModeHorizontalLayout1",
                                            "ModeHorizontalLayout1.1",
                                            "ModeHorizontalLayout1.2",
                                            "ModeLayout1.1",
                                            "ModeLayout1.2",
                                            "ModeHorizontalLayout2",
                                            "ModeHorizontalLayout3",
                                            "ModeHorizontalLayout4",
                                            "ModeHorizontalLayout5",
                                            "ModeHorizontalLayout6",
                                            "ModeHorizontalLayout7",
                                            "ModeHorizontalLayout8",
                                            "bindingCenterGroupBox",
                                            "bindingCenterGroupBox2",
                                            "bindingCenterGroupBox3",
                                            "ServiceGroupBox",
                                            "DtumanageGroupBox",
                                            "ActivateGroupBox",
                                            "ServerTab",
                                            "WirelessTab",
                                            "GlobalTab"};

// Five selections, each from both starts, make ten runs. In the expected heights a row counts 25:
// ModeHorizontalLayout4 takes ModeGroupBox from 85 to 110, and the three registration rows take it
// from 110 to 185. The serial boxes follow the device model alone and stay at 110 with or without
// the registration.
TEST_P(LayoutRules, WorkModeRuleShowsTheRowsOfTheTransparentModeByDeviceModel)
{
    const std::set<std::string> always = {"ModeHorizontalLayout2",
                                          "ModeHorizontalLayout3",
                                          "DtumanageGroupBox",
                                          "ActivateGroupBox",
                                          "ServerTab",
                                          "WirelessTab",
                                          "GlobalTab"};
    auto with = [&](std::set<std::string> more) {
        more.insert(always.begin(), always.end());
        return more;
    };
    const std::set<std::string> client = {"ModeHorizontalLayout4", "ServiceGroupBox", "bindingCenterGroupBox",
                                          "bindingCenterGroupBox2", "bindingCenterGroupBox3"};
    std::set<std::string> registration = client;
    registration.insert({"ModeHorizontalLayout6", "ModeHorizontalLayout7", "ModeHorizontalLayout8"});
    struct Case {
        int deviceModel;
        int heartbeat;
        std::set<std::string> shown;
        int mode;
        int serial;
        Posted requests;
    };
    // A heartbeat of -1 counts like 0 and a device model of -1 like 1. With model 1 the heartbeat
    // is ignored: it is 1 there, yet no registration row shows. RULE_SERVERS is requested just
    // where ServiceGroupBox is shown.
    const Case cases[] = {
        {0, 1, with(registration), 185, 110, Requests({RULE_MANAGE_PLATFORM, RULE_ACTIVATION, RULE_SERVERS})},
        {0, 0, with(client), 110, 110, Requests({RULE_MANAGE_PLATFORM, RULE_ACTIVATION, RULE_SERVERS})},
        {0, -1, with(client), 110, 110, Requests({RULE_MANAGE_PLATFORM, RULE_ACTIVATION, RULE_SERVERS})},
        {1, 1, with({}), 85, 85, Requests({RULE_MANAGE_PLATFORM, RULE_ACTIVATION})},
        {-1, 1, with({}), 85, 85, Requests({RULE_MANAGE_PLATFORM, RULE_ACTIVATION})},
    };
    for (const Case& c : cases) {
        // A row the rule forgot to set would pass from one start and fail from the other.
        for (bool start : {true, false}) {  // every row shown first, then every row hidden
            SCOPED_TRACE(testing::Message() << "DeviceModel " << c.deviceModel << ", heartbeat " << c.heartbeat
                                            << (start ? ", rows shown" : ", rows hidden"));
            f.SetRows(kModeRows, start);
            // Cleared so that the flags expected below must come from the rule; TAB_LORA is
            // expected to stay as cleared here.
            for (TabRecord& t : f.tabs) t.available = false;
            f.SelectText("Protocolmodel", "TRNS");
            f.Select("DeviceModel", c.deviceModel);
            f.Select("RegistrationAndHeart", c.heartbeat);
            f.Run(RULE_WORK_MODE);
            EXPECT_EQ(f.Shown(kModeRows), c.shown);
            EXPECT_EQ(f.Height("ModeGroupBox"), c.mode);
            for (const char* box : {"serialGroupbox", "serial2Groupbox", "serial3Groupbox"})
                EXPECT_EQ(f.Height(box), c.serial) << box;
            EXPECT_EQ(f.posted, c.requests);
            // TAB_IO is among them because the form's ioModel is 1, which makes the closing step
            // offer the I/O page.
            for (int tab : {TAB_SERVER, TAB_WIRELESS, TAB_GLOBAL, TAB_IO})
                EXPECT_TRUE(f.tabs[static_cast<std::size_t>(tab)].available) << tab;
            EXPECT_FALSE(f.tabs[TAB_LORA].available);
            EXPECT_FALSE(f.InUse("PhoneNO."));
            EXPECT_EQ(f.InUse("RegisterInfo"), c.heartbeat == 1 && c.deviceModel == 0);
            EXPECT_FALSE(f.InUse("ListenPort"));
        }
    }
}

// The rows that only the other protocols use, hidden in the transparent mode.
const std::vector<std::string> kOtherProtocolRows = {"ModeHorizontalLayout1", "ModeHorizontalLayout1.1",
                                                     "ModeHorizontalLayout1.2", "ModeLayout1.1", "ModeLayout1.2"};
const char* const kOtherProtocolSettings[] = {"Modem'sID number", "PhoneNO.",      "Deliver Recved Tcp Data Directly",
                                              "sms Phone1 No",    "sms Phone4 No", "Show Phone NO",
                                              "Encode Hex SMS"};

// The transparent pass comes first in each round, to hide the rows and clear the settings. The two
// ASSERT checks confirm that, since otherwise the rule could pass without doing anything.
TEST_P(LayoutRules, WorkModeRuleShowsTheOtherProtocolsRowsAndLeavesTheRest)
{
    for (int model : {0, 1}) {        // after a client's or a server's transparent pass
        for (int sel : {1, 2, -1}) {  // MODBUS, HTTP, nothing selected
            SCOPED_TRACE(testing::Message() << "DeviceModel " << model << ", protocol item " << sel);
            f.SelectText("Protocolmodel", "TRNS");
            f.Select("DeviceModel", model);
            f.Run(RULE_WORK_MODE);
            ASSERT_TRUE(f.Shown(kOtherProtocolRows).empty());
            for (const char* name : kOtherProtocolSettings) ASSERT_FALSE(f.InUse(name)) << name;

            f.Select("Protocolmodel", sel);
            // Hides the header but not the record in tabs, so the closing step adds the line IOTab
            // to the difference and no line for the tab flags.
            f.Find("IOTab")->SetVisible(false);
            const LayoutForm::State before = f.Snapshot();
            f.Run(RULE_WORK_MODE);
            std::string changed = "IOTab\n";
            // Diff lists names in the order of a std::map, so this text matches because IOTab
            // sorts before the rows and kOtherProtocolRows is itself sorted; a new row has to go
            // in at its sorted place.
            for (const std::string& row : kOtherProtocolRows) changed += row + "\n";
            // Every other row and every height as the transparent pass left them, which fit.
            EXPECT_EQ(LayoutForm::Diff(f.Snapshot(), before), changed);
            EXPECT_TRUE(f.posted.empty());
            for (const char* name : kOtherProtocolSettings) EXPECT_TRUE(f.InUse(name)) << name;
            EXPECT_EQ(f.Height("ModeGroupBox"), HeightOfRows(f.Find("ModeGroupBox"), 35));
            // Once more: the same form.
            const LayoutForm::State once = f.Snapshot();
            f.Run(RULE_WORK_MODE);
            EXPECT_EQ(LayoutForm::Diff(f.Snapshot(), once), "");
        }
    }
    // From the starting form, the rows of the other protocols stay shown and in use.
    LayoutForm fresh{GetParam()};
    fresh.Select("Protocolmodel", 1);
    fresh.Run(RULE_WORK_MODE);
    EXPECT_EQ(fresh.Shown(kOtherProtocolRows).size(), kOtherProtocolRows.size());
    EXPECT_TRUE(fresh.InUse("sms Phone1 No"));
    EXPECT_EQ(fresh.Height("ModeGroupBox"), HeightOfRows(fresh.Find("ModeGroupBox"), 35));
}

const std::vector<std::string> kActivationRows = {"ActivateHorizontalLayout1",
                                                  "ActivateHorizontalLayout1.2",
                                                  "ActivateHorizontalLayout2",
                                                  "ActivateHorizontalLayout3",
                                                  "ActivateHorizontalLayout4",
                                                  "ActivateHorizontalLayout5",
                                                  "ActivateHorizontalLayout6",
                                                  "ActivateHorizontalLayout6.1",
                                                  "ActivateHorizontalLayout6.1.1",
                                                  "ActivateHorizontalLayout6.1.2",
                                                  "ActivateHorizontalLayout7",
                                                  "ActivateHorizontalLayout8",
                                                  "ActivateHorizontalLayout9",
                                                  "ActivateHorizontalLayout_ALARM",
                                                  "IO1GroupBox",
                                                  "IO2GroupBox",
                                                  "IO3GroupBox",
                                                  "IO4GroupBox",
                                                  "IO5GroupBox"};
const std::set<std::string> kAllIo = {"IO1GroupBox", "IO2GroupBox", "IO3GroupBox", "IO4GroupBox", "IO5GroupBox"};

// Builds an expected set: the suffix 4 alone gives ActivateHorizontalLayout4 and the five I/O
// boxes, six names. MIXD passes its own second argument because IO3GroupBox is the one I/O box it
// shows.
std::set<std::string> Activation(std::initializer_list<const char*> suffixes, std::set<std::string> more = kAllIo)
{
    for (const char* s : suffixes) more.insert(std::string("ActivateHorizontalLayout") + s);
    return more;
}

// Eight cases, two spellings and two starts make 32 runs. The Chinese text and the code of a
// method must lead to the same rows, height and requests, whichever language the form has.
TEST_P(LayoutRules, ActivationRuleByMethodInBothSpellings)
{
    struct Case {
        const char* chinese;
        const char* code;
        int ioMethod;                 // "IO activation methods"
        std::set<std::string> shown;  // from every row hidden
        std::set<std::string> left;   // rows left as they were
        int height;
        Posted requests;
    };
    // These requests come with the I/O boxes, one for each of the five boxes shown.
    const Posted dio = Requests({RULE_DIO1, RULE_DIO2, RULE_DIO3, RULE_DIO4, RULE_DIO5});
    auto plus = [&](std::initializer_list<int> more) {
        Posted p = dio;
        for (int r : more) p.emplace_back(r, 0);
        return p;
    };
    const std::set<std::string> notIo3 = {"IO1GroupBox", "IO2GroupBox", "IO4GroupBox", "IO5GroupBox"};
    // DIO also sets ActivateHorizontalLayout1.2, which the other methods leave alone, so its two
    // cases have nothing left over. Moving its I/O method from 0 to 1 drops
    // ActivateHorizontalLayout5 and with it 25 of the height, 110 to 85. MIXD leaves four I/O
    // boxes as they were, so of the five channel rules it requests RULE_DIO3 alone.
    const Case cases[] = {
        {"自动", "AUTO", 0, Activation({}), {"ActivateHorizontalLayout1.2"}, 60, dio},
        {"短信激活", "SMSD", 0, Activation({"1", "6.1", "6.1.2", "8"}), {"ActivateHorizontalLayout1.2"}, 110, dio},
        {"电话激活", "CTRL", 0, Activation({"1", "7"}), {"ActivateHorizontalLayout1.2"}, 85, dio},
        {"串口激活", "DATA", 0, Activation({"2", "3"}), {"ActivateHorizontalLayout1.2"}, 110, dio},
        {"混合激活",
         "MIXD",
         0,
         Activation({"1", "2", "3", "6.1", "6.1.2", "7", "8", "9"}, {"IO3GroupBox"}),
         {"ActivateHorizontalLayout1.2", "IO1GroupBox", "IO2GroupBox", "IO4GroupBox", "IO5GroupBox"},
         185,
         Requests({RULE_DIO3, RULE_IO2_MODE})},
        {"I/O激活", "DIO", 0, Activation({"4", "5"}), {}, 110, plus({10, 10})},
        {"I/O激活", "DIO", 1, Activation({"4"}), {}, 85, plus({11, 12, 13})},
        {"定时激活", "ALARM", 0, Activation({"_ALARM"}), {"ActivateHorizontalLayout1.2"}, 85, dio},
    };
    for (const Case& c : cases) {
        for (const char* text : {c.chinese, c.code}) {
            for (bool start : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << text << " io " << c.ioMethod << (start ? " from shown" : " from hidden"));
                f.SetRows(kActivationRows, start);
                f.SelectText("ActivateMethod", text);
                f.Select("IO activation methods", c.ioMethod);
                f.Run(RULE_ACTIVATION);
                std::set<std::string> want = c.shown;
                if (start) want.insert(c.left.begin(), c.left.end());
                EXPECT_EQ(f.Shown(kActivationRows), want);
                // The height is the same from both starts, so a row that the rule leaves shown
                // does not count towards it.
                EXPECT_EQ(f.Height("ActivateGroupBox"), c.height);
                EXPECT_EQ(f.posted, c.requests);
                EXPECT_TRUE(f.Find("IOTab")->IsShown());
            }
        }
    }
    // The rows' parameters follow: DATA uses the activation port, not the phone numbers.
    f.SelectText("ActivateMethod", "DATA");
    f.Run(RULE_ACTIVATION);
    EXPECT_TRUE(f.InUse("ActivationInterface"));
    EXPECT_FALSE(f.InUse("ActivationPhoneNO."));
    EXPECT_FALSE(f.InUse("I/O selection"));
}

// A method the form does not lay out (the device's own item, a text in another case, none):
// no activation row is shown or in use, as for the automatic method, until the user picks one.
TEST_P(LayoutRules, AMethodOutsideTheTableShowsNoActivationRow)
{
    // The reference is the state under AUTO, reached from a method with rows of its own so that
    // AUTO has something to hide.
    f.SelectText("ActivateMethod", "DATA");
    f.Run(RULE_ACTIVATION);
    f.SelectText("ActivateMethod", "AUTO");
    f.Run(RULE_ACTIVATION);
    const LayoutForm::State automatic = f.Snapshot();
    const auto automaticPosts = f.posted;
    for (const char* text : {"auto", "SMSD (device value)", "MIXD（设备值）", ""}) {
        f.SelectText("ActivateMethod", "MIXD");
        f.Run(RULE_ACTIVATION);
        // MIXD must have put the setting in use, or finding it out of use below would prove
        // nothing.
        ASSERT_TRUE(f.InUse("I/O1 Mode"));
        if (*text) {
            f.SelectText("ActivateMethod", text);
        } else {
            f.Select("ActivateMethod", -1);
        }
        f.Run(RULE_ACTIVATION);
        // The selection box itself is the one allowed difference. Items that SelectText adds do
        // not show up, because the snapshot does not descend into comboboxes.
        EXPECT_EQ(LayoutForm::Diff(f.Snapshot(), automatic), "ActivateMethod\n") << "as AUTO, " << text;
        EXPECT_EQ(f.posted, automaticPosts) << text;
        for (const char* name : {"On-line data", "SMSActivationNO.", "ActivationPhoneNO.", "Sms Daemon Password",
                                 "I/O1 Mode", "I/O1 control", "I/O selection", "ALARM Act Time"})
            EXPECT_FALSE(f.InUse(name)) << name << ", " << text;
    }
}

// Each case sets one selector and looks at one row. Index -1 counts as switched on for these rules
// except RULE_SMS, where it hides the row. The heights show what the row is worth: 25 in
// PPPGroupBox (60 to 85), 50 in ICMPGroupBox, and 75 in DtumanageGroupBox and DtumanageGroupBox1.
TEST_P(LayoutRules, DebugAndSwitchRulesShowTheirRowAndSizeTheirBox)
{
    struct Case {
        unsigned rule;
        const char* selector;
        int index;
        const char* row;
        bool shown;
        // Null when the case checks no height.
        const char* box;
        int height;
    };
    const Case cases[] = {
        {RULE_DEBUG_PORT, "Debug Level", 0, "DebugHorizontalLayout1", false, nullptr, 0},
        {RULE_DEBUG_PORT, "Debug Level", 2, "DebugHorizontalLayout1", true, nullptr, 0},
        {RULE_DEBUG_PORT, "Debug Level", -1, "DebugHorizontalLayout1", true, nullptr, 0},
        {RULE_LCP_ECHO, "LCP ECHO", 0, "GlobalHorizontalLayout1", false, "PPPGroupBox", 60},
        {RULE_LCP_ECHO, "LCP ECHO", 1, "GlobalHorizontalLayout1", true, "PPPGroupBox", 85},
        {RULE_LCP_ECHO, "LCP ECHO", -1, "GlobalHorizontalLayout1", true, "PPPGroupBox", 85},
        {RULE_EXFUN, "EXFUN", 0, "GlobalHorizontalLayout2", false, "ICMPGroupBox", 60},
        {RULE_EXFUN, "EXFUN", 1, "GlobalHorizontalLayout2", true, "ICMPGroupBox", 110},
        {RULE_EXFUN, "EXFUN", -1, "GlobalHorizontalLayout2", true, "ICMPGroupBox", 110},
        {RULE_MANAGE_PLATFORM, "dtu is connect to dtu manage platform", 0, "EquimentLayout1", false,
         "DtumanageGroupBox", 60},
        {RULE_MANAGE_PLATFORM, "dtu is connect to dtu manage platform", 1, "EquimentLayout1", true, "DtumanageGroupBox",
         135},
        {RULE_MANAGE_PLATFORM, "dtu is connect to dtu manage platform", -1, "EquimentLayout1", true,
         "DtumanageGroupBox", 135},
        {RULE_SMS, "DTU SMS configure fun", 0, "EquimentLayout2", false, "DtumanageGroupBox1", 60},
        {RULE_SMS, "DTU SMS configure fun", 1, "EquimentLayout2", true, "DtumanageGroupBox1", 135},
        {RULE_SMS, "DTU SMS configure fun", -1, "EquimentLayout2", false, "DtumanageGroupBox1", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selector << " at " << c.index);
        // Starts from the opposite of what is expected, so the rule has to move the row itself.
        f.Find(c.row)->SetVisible(!c.shown);
        f.Find("IOTab")->SetVisible(false);
        f.Select(c.selector, c.index);
        f.Run(c.rule);
        EXPECT_EQ(f.Find(c.row)->IsShown(), c.shown);
        if (c.box) {
            EXPECT_EQ(f.Height(c.box), c.height);
        }
        EXPECT_TRUE(f.Find("IOTab")->IsShown());
        EXPECT_TRUE(f.posted.empty());
    }
    // These follow from the order of the cases: the last one left the SMS row hidden, and the last
    // of RULE_DEBUG_PORT left its row shown.
    EXPECT_FALSE(f.InUse("DTU SMS configure password"));
    EXPECT_FALSE(f.InUse("DTU sms exception reporting"));
    EXPECT_TRUE(f.InUse("Debugging  port"));
}

const std::vector<std::string> kServerRows = {
    "ServiceHorizontalLayout0", "ServiceHorizontalLayout1", "ServiceHorizontalLayout2", "ServiceHorizontalLayout3",
    "ServiceHorizontalLayout4", "ServiceHorizontalLayout5", "ServiceHorizontalLayout6"};

// Showing the platform box sets its row's parameters in use; the row's own rule follows, so a
// hidden platform row is not written.
TEST_P(LayoutRules, PlatformRowHiddenStaysOutOfUseWhenTheWorkModeShowsItsBox)
{
    // Switched off first, so the platform parameters are out of use before the work mode shows the
    // box around them.
    f.Select("dtu is connect to dtu manage platform", 0);
    f.Run(RULE_MANAGE_PLATFORM);
    EXPECT_FALSE(f.InUse("Dtu manage id"));
    f.SelectText("Protocolmodel", "TRNS");
    f.Select("DeviceModel", 1);
    f.Run(RULE_WORK_MODE);
    // The work mode posts the platform rule before the activation rule and Pump keeps that order,
    // so 6, the number of the platform rule, has to come first.
    EXPECT_EQ(f.Pump().front(), 6);
    EXPECT_FALSE(f.Find("EquimentLayout1")->IsShown());
    for (const char* p :
         {"Dtu manage id", "dtu manage server's Ip", "Dtumanagetransferprotocol", "dtu manage server's Port"})
        EXPECT_FALSE(f.InUse(p)) << p;
    // Just the parameters of the hidden row drop out; the switch that hides it stays in use.
    EXPECT_TRUE(f.InUse("dtu is connect to dtu manage platform"));
}

// Row 0 appears from one server up, row 6 up to one server. A single server has row 1; from two
// on, row 2 replaces it and rows 3 to 5 join one by one, 25 each: five servers give 110 + 3 * 25 =
// 185. ServiceGroupBox2 shrinks from 110 to 85 when row 6 goes.
TEST_P(LayoutRules, ServerRuleShowsOneRowPerServerWithTheTitlesOfItsCount)
{
    struct Case {
        const char* count;
        std::vector<std::string> shown;  // suffixes of "ServiceHorizontalLayout"
        // Number at the end of the language keys: 1 for up to one server, 2 for more.
        int titles;
        int box;
        int box2;
    };
    const Case cases[] = {
        {"0", {"6"}, 1, 60, 110},
        {"1", {"0", "1", "6"}, 1, 110, 110},
        {"2", {"0", "2"}, 2, 110, 85},
        {"3", {"0", "2", "3"}, 2, 135, 85},
        {"4", {"0", "2", "3", "4"}, 2, 160, 85},
        {"5", {"0", "2", "3", "4", "5"}, 2, 185, 85},
    };
    f.table.ParameterAt("Device Type").value = "6350-GM5r20-1";  // a zero count is allowed
    for (const Case& c : cases) {
        for (bool start : {false, true}) {
            SCOPED_TRACE(testing::Message() << "count " << c.count << (start ? " from shown" : " from hidden"));
            f.SetRows(kServerRows, start);
            f.SelectText("ThePPPauthentication", c.count);
            f.Run(RULE_SERVERS);
            EXPECT_EQ(f.Shown(kServerRows), RowSet("ServiceHorizontalLayout", c.shown));
            const std::string n = std::to_string(c.titles);
            EXPECT_EQ(f.Find("ServerTitle")->GetText(),
                      SkinLangText(GetParam(), "ModeTabItemChange", "ServerTitle" + n));
            EXPECT_EQ(f.Find("Server's Label")->GetText(),
                      SkinLangText(GetParam(), "ModeTabItemChange", "Server's Label" + n));
            EXPECT_EQ(f.Height("ServiceGroupBox"), c.box);
            EXPECT_EQ(f.Height("ServiceGroupBox2"), c.box2);
            EXPECT_TRUE(f.boxes.empty());
            EXPECT_TRUE(f.posted.empty());
        }
    }
    // State after the last case, five servers: the fifth address is in use and the Secondary one
    // is not.
    EXPECT_TRUE(f.InUse("Server5's Ip"));
    EXPECT_FALSE(f.InUse("Secondary Server's Ip"));
    // Guards the title checks above, which would also hold if the skin text and the label were
    // both empty.
    EXPECT_FALSE(f.Find("ServerTitle")->GetText().empty());
}

// Zero is refused in two stages. The first run shows one message, selects item 1 and ends without
// laying anything out; the notification of that selection leads to a second run, which sizes the
// boxes for one server.
TEST_P(LayoutRules, ZeroServersOnlyForTheGpsModelElseBackToOne)
{
    struct Case {
        const char* type;
        int ioModel;
        const char* caption;
    };
    for (const Case& c : {Case{"6350-L", 1, "6350"}, Case{"6350_E", 0, "6350_E"}, Case{"", 1, "6350"}}) {
        SCOPED_TRACE(c.type);
        f.table.ParameterAt("Device Type").value = c.type;
        f.ioModel = c.ioModel;
        // Three servers are laid out first because their height, 135, differs from the 110 of one
        // server; that tells an untouched form from a finished one.
        f.SelectText("ThePPPauthentication", "3");
        f.Run(RULE_SERVERS);
        f.Find("IOTab")->SetVisible(c.ioModel == 0);  // the closing step would put it right
        f.SelectText("ThePPPauthentication", "0");
        f.Run(RULE_SERVERS);
        ASSERT_EQ(f.boxes.size(), 1u);
        EXPECT_EQ(f.boxes[0].first, SkinLangText(GetParam(), "Notify", "ServerCount"));
        EXPECT_EQ(f.boxes[0].second, c.caption);
        EXPECT_EQ(f.Combo("ThePPPauthentication")->GetCurSel(), 1);
        EXPECT_EQ(f.selected, std::vector<std::string>{"ThePPPauthentication"});  // its notification asks again
        EXPECT_EQ(f.Height("ServiceGroupBox"), 135);  // nothing laid out yet, no closing step
        EXPECT_EQ(f.Find("IOTab")->IsShown(), c.ioModel == 0);
        // 3 is the number of RULE_SERVERS, the rule Pump maps this selector to. One run is enough,
        // as it accepts 1 and selects nothing more.
        EXPECT_EQ(f.Pump(), std::vector<int>{3});
        EXPECT_EQ(f.Height("ServiceGroupBox"), 110);
        EXPECT_EQ(f.Height("ServiceGroupBox2"), 110);
        EXPECT_EQ(f.Find("ServerTitle")->GetText(), SkinLangText(GetParam(), "ModeTabItemChange", "ServerTitle1"));
    }
    // A device that holds 0 already keeps it, whatever its model.
    f.table.ParameterAt("Device Type").value = "6350-L";
    f.table.ParameterAt("ThePPPauthentication").value = "0";
    f.SelectText("ThePPPauthentication", "0");
    f.Run(RULE_SERVERS);
    EXPECT_TRUE(f.boxes.empty());
    EXPECT_EQ(f.Combo("ThePPPauthentication")->GetCurSel(), 0);
    EXPECT_EQ(f.Height("ServiceGroupBox"), 60);
    // Taken back so that the next zero is allowed by the device type and not by the stored value.
    f.table.ParameterAt("ThePPPauthentication").value = "1";

    // "M5r20" anywhere in the type allows it.
    f.table.ParameterAt("Device Type").value = "X-M5r20";
    f.SelectText("ThePPPauthentication", "0");
    f.Run(RULE_SERVERS);
    EXPECT_TRUE(f.boxes.empty());
    EXPECT_EQ(f.Combo("ThePPPauthentication")->GetCurSel(), 0);
    EXPECT_EQ(f.Height("ServiceGroupBox"), 60);
}

TEST_P(LayoutRules, ServerCountOutsideTheListChangesNothing)
{
    // Four servers give a layout that neither a missing selection nor a count of 12 may disturb.
    f.SelectText("ThePPPauthentication", "4");
    f.Run(RULE_SERVERS);
    for (const char* text : {"", "12"}) {
        if (*text) {
            f.SelectText("ThePPPauthentication", text);
        } else {
            f.Select("ThePPPauthentication", -1);
        }
        const std::string title = f.Find("ServerTitle")->GetText();
        f.Find("IOTab")->SetVisible(false);
        const LayoutForm::State before = f.Snapshot();
        f.Run(RULE_SERVERS);
        EXPECT_EQ(LayoutForm::Diff(f.Snapshot(), before), "IOTab\n") << "only the closing step, " << text;
        EXPECT_EQ(f.Find("ServerTitle")->GetText(), title);
    }
}

// For the rule numbers in the first loop nothing but the I/O tab may move: its header and record
// start out opposite to the flag and must agree with it afterwards.
TEST_P(LayoutRules, ClosingStepFollowsTheIoModelFlagAfterEveryRuleThatEnds)
{
    // 4000000000 does not fit a 32-bit int, where it would turn negative; as an unsigned number it
    // is simply past the last rule.
    for (unsigned rule : {unsigned{RULE_IO_PAGE}, unsigned{RULE_LAST} + 1, 99u, 4000000000u}) {
        for (int flag : {0, 1}) {
            f.ioModel = flag;
            f.Find("IOTab")->SetVisible(flag == 0);
            f.tabs[TAB_IO].available = flag == 0;
            f.Find("IOTab")->SetVisible(flag == 0);
            LayoutForm::State before = f.Snapshot();
            f.Run(rule);
            EXPECT_EQ(f.tabs[TAB_IO].available, flag == 1) << rule;
            EXPECT_EQ(f.Find("IOTab")->IsShown(), flag == 1) << rule;
            // Writes the expected tab state into the older snapshot, so an empty difference means
            // nothing else moved; element 0 of the tuple is the visibility.
            std::get<0>(before.controls["IOTab"]) = flag == 1;
            before.available[TAB_IO] = flag == 1;
            EXPECT_EQ(LayoutForm::Diff(f.Snapshot(), before), "") << rule;
        }
    }
    // Without I/O, the transparent mode and every activation method keep the page withdrawn.
    f.ioModel = 0;
    f.SelectText("Protocolmodel", "TRNS");
    f.Select("DeviceModel", 0);
    f.Run(RULE_WORK_MODE);
    EXPECT_FALSE(f.tabs[TAB_IO].available);
    // Whatever rows a method shows, it must not bring the I/O page back.
    for (int i = 0; i < f.Combo("ActivateMethod")->GetCount(); ++i) {
        f.Select("ActivateMethod", i);
        f.Run(RULE_ACTIVATION);
        EXPECT_FALSE(f.Find("IOTab")->IsShown()) << i;
    }
}

// A rule that lacks a control it needs does what it can and skips what its table says.
TEST_P(LayoutRules, MissingControlsEndTheRuleWhereItsTableSays)
{
    struct Case {
        unsigned rule;
        const char* missing;
        bool closing;     // the closing step still ran
        const char* row;  // a row the rule set before it ended ("" for none)
    };
    // Three controls can be absent and the closing step still runs: ModeGroupBox, LCP ECHO and the
    // SMS switch. In the other cases the rule ends early; where a row is named, it was already set
    // by then and stays so.
    const Case cases[] = {
        {RULE_WORK_MODE, "Protocolmodel", false, ""},
        {RULE_WORK_MODE, "DeviceModel", false, "ModeHorizontalLayout2"},
        {RULE_WORK_MODE, "ModeGroupBox", true, "ModeHorizontalLayout4"},
        {RULE_ACTIVATION, "ActivateMethod", false, ""},
        {RULE_ACTIVATION, "ActivateGroupBox", false, "ActivateHorizontalLayout4"},
        {RULE_ACTIVATION, "IO activation methods", false, "ActivateHorizontalLayout4"},
        {RULE_DEBUG_PORT, "Debug Level", false, ""},
        {RULE_SERVERS, "ThePPPauthentication", false, ""},
        {RULE_SERVERS, "ServerTitle", false, ""},
        {RULE_SERVERS, "Server's Label", false, ""},
        {RULE_SERVERS, "ServiceGroupBox2", false, "ServiceHorizontalLayout2"},
        {RULE_LCP_ECHO, "LCP ECHO", true, ""},
        {RULE_EXFUN, "ICMPGroupBox", false, "GlobalHorizontalLayout2"},
        {RULE_MANAGE_PLATFORM, "DtumanageGroupBox", false, "EquimentLayout1"},
        {RULE_SMS, "DTU SMS configure fun", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << " without " << c.missing);
        // A new form for each case, because the control taken away would stay missing.
        LayoutForm g{GetParam()};
        // These selections make each named row one that its rule shows: TRNS with model 0 gives
        // ModeHorizontalLayout4, DIO gives ActivateHorizontalLayout4 and two servers give
        // ServiceHorizontalLayout2. They come before the name is removed, since Select has to find
        // its control.
        g.SelectText("Protocolmodel", "TRNS");
        g.Select("DeviceModel", 0);
        g.SelectText("ActivateMethod", "DIO");
        g.Select("IO activation methods", 1);
        g.SelectText("ThePPPauthentication", "2");
        for (const char* sel : {"EXFUN", "dtu is connect to dtu manage platform"}) g.Select(sel, 1);
        if (*c.row) g.Find(c.row)->SetVisible(false);
        g.Find("IOTab")->SetVisible(false);
        // Lookup is by name, so a control without its name counts as missing although it is still
        // in the form.
        g.Find(c.missing)->SetName("");
        g.Run(c.rule);
        EXPECT_EQ(g.Find("IOTab")->IsShown(), c.closing);
        if (*c.row) {
            EXPECT_TRUE(g.Find(c.row)->IsShown()) << c.row;
        }
    }
}

// A modal box lets the window's queue run: a request handled meanwhile waits for the rule that
// shows the box, then runs.
TEST(LayoutRunner, RequestArrivingInsideARuleRunsAfterIt)
{
    LayoutForm f{0};
    CLayoutRunner runner;
    f.table.ParameterAt("Device Type").value = "6350-L";
    f.SelectText("ThePPPauthentication", "0");
    f.Select("LCP ECHO", 0);
    std::vector<std::string> seen;
    // Takes the place of the modal box: the nested request is made while the server rule is still
    // on the stack, and the height is read as soon as that call returns.
    f.ctx.messageBox = [&](const std::string&, const std::string&) {
        runner.Run(f.ctx, RULE_LCP_ECHO, 0);
        seen.push_back(std::to_string(f.Height("PPPGroupBox")));
    };
    // A marker that is neither 60 nor 85, the heights the LCP ECHO rule gives: 1 in seen means the
    // rule had not run yet, and 60 after the outer call means it has.
    f.Find("PPPGroupBox")->SetAttribute("height", "1");
    runner.Run(f.ctx, RULE_SERVERS, 0);
    EXPECT_EQ(seen, std::vector<std::string>{"1"}) << "the LCP ECHO rule ran inside the server rule";
    EXPECT_EQ(f.Height("PPPGroupBox"), 60);
    f.Select("LCP ECHO", 1);
    runner.Run(f.ctx, RULE_LCP_ECHO, 0);  // the runner is free again
    EXPECT_EQ(f.Height("PPPGroupBox"), 85);
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutRules, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "English" : "Chinese");
                         });

}  // namespace
