/*
 * Checks how the values of the parameter table reach the controls of a form, on small forms built
 * by hand. A test sets up a FillFixture, adds controls and table rows that share a name, and then
 * either applies the rule for one combobox with SelectComboFromValue or runs the whole
 * FillFormFromTable on the fixture's context. Most callbacks of that context and the form's
 * notifications append to one list, so the order of frame calls and selections can be compared as
 * a whole.
 */
#include "params/FormFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "form/TabTable.h"

namespace {

// Entry i names tabs[i], and the tests read the tabs through the TAB_ constants, so this order has
// to follow those constants.
const char* const kNames[kTabCount] = {"WorkModeTab", "ServerTab", "SerialTab", "IOTab",  "WirelessTab",
                                       "GlobalTab",   "LoraTab",   "ZigbeeTab", "GPSTab", "OperationTab"};

// Numbered(16, 11) gives "11" to "26", which lets a list start at the first value its parameter
// can take.
std::vector<std::string> Numbered(int count, int first = 0)
{
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) items.push_back(std::to_string(first + i));
    return items;
}

// A small form, a table and a context that records what the fill asks of the frame.
struct FillFixture : INotifyUI {
    CPaintManagerUI form;
    // Handed to the form in the constructor; the fixture itself never deletes it.
    CVerticalLayoutUI* root = new CVerticalLayoutUI;
    CParameterTable table;
    TabTable tabs{};
    bool bg36 = false;
    // The fill sets 0 or 1, so -1 shows a test that the fill never set it.
    int ioModel = -1;
    std::vector<std::string> calls;  // frame calls, notifications and rule requests in order
    // The context refers to the members above, so a test can change bg36 after construction and
    // the fill sees it. The callbacks hold this, so a copied fixture would still record into the
    // first one. offerPages alone adds nothing to calls: its effect is read from tabs.
    FormFillContext ctx{
        .form = form,
        .table = table,
        .bg36 = bg36,
        .ioModel = ioModel,
        .offerPages = [this](RadioPage radio) { OfferRadioPage(tabs, radio); },
        .initValue = [this] { calls.push_back("InitValue"); },
        .refreshTabStrip = [this](int mode) { calls.push_back("RefreshTabStrip " + std::to_string(mode)); },
        .setGroupVisible = [this](const std::string& g,
                                  bool shown) { calls.push_back("SetGroupVisible " + g + (shown ? " 1" : " 0")); },
        .layOut = [this] { calls.push_back("layOut"); }};

    FillFixture()
    {
        for (int i = 0; i < kTabCount; ++i) tabs[i].name = kNames[i];
        form.AttachDialog(root);
        form.AddNotifier(this);
    }

    // An entry reads like "itemselect EXFUN": the type of the notification, then the name of the
    // control that sent it.
    void Notify(TNotifyUI& msg) override { calls.push_back(msg.sType + " " + msg.pSender->GetName()); }

    // The starting selection is made without an event and before the combobox joins the form, so
    // that calls holds only what the fill itself causes. With sel at -1 nothing is chosen.
    CComboUI* Combo(const std::string& name, const std::vector<std::string>& items, int sel = -1)
    {
        auto* combo = new CComboUI;
        combo->SetName(name);
        for (const std::string& text : items) {
            auto* item = new CListLabelElementUI;
            item->SetText(text);
            combo->Add(item);
        }
        combo->SelectItem(sel, false, false);
        root->Add(combo);
        return combo;
    }

    CEditUI* Edit(const std::string& name)
    {
        auto* edit = new CEditUI;
        edit->SetName(name);
        root->Add(edit);
        return edit;
    }

    // The page and the command are the same for every row, since no test here looks at them; only
    // name, kind and value matter to the fill.
    void Row(const std::string& name, const std::string& kind, const std::string& value)
    {
        table.AddParameter(0, kind, name, name + ":", "AT+X");
        table.ParameterAt(name).value = value;
    }

    std::vector<std::string> Items(CComboUI* combo)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < combo->GetCount(); ++i) texts.push_back(combo->GetItemAt(i)->GetText());
        return texts;
    }
};

// before is the item chosen ahead of the rule and expected the one chosen after it, with -1 for
// none. Where the two are equal, the rule must leave the selection alone; elsewhere they differ,
// so that a rule which does nothing fails.
struct SelectionCase {
    const char* control;
    const char* value;
    std::vector<std::string> items;
    int before;
    int expected;
};

}  // namespace

// Leading blanks are skipped, one sign may stand directly before the digits, and reading stops at
// the first other character. Without digits the result is 0, as for "- 5", where a blank parts the
// sign from the digit. A number too large for an int becomes the nearest limit instead of wrapping
// round.
TEST(ParseLeadingInt, ReadsLikeTheDevice)
{
    const std::pair<const char*, int> cases[] = {
        {"42", 42},
        {"  7x", 7},
        {"-3", -3},
        {"+12", 12},
        {"", 0},
        {"abc", 0},
        {"- 5", 0},
        {"\t 0015", 15},
        {"99999999999999", 2147483647},
        {"-99999999999999", -2147483647 - 1},
    };
    for (const auto& [text, n] : cases) EXPECT_EQ(ParseLeadingInt(text), n) << '"' << text << '"';
}

TEST(FormFill, ComboboxSelectionRules)
{
    const std::vector<std::string> proto = {"TCP", "trns", "UDP"};
    const std::vector<std::string> ten = Numbered(10);
    // Some rules shift the number: ZigBee_RFchannel takes 11 off, so "26" gives item 15, and LORA
    // Rate takes 1 off, so "3" gives item 2. An index of -1 clears the selection, as for LORA Rate
    // "0", while other indices outside the list, such as -6 or 42, leave it as it was. EXFUN, net
    // mode and the binding centers know certain numbers only and ignore the rest, but I/O1 Mode
    // falls back to item 0 for an unknown one.
    const SelectionCase cases[] = {
        // By text, with any-case "TRNS" standing for "CUST".
        {"Protocolmodel", "CUST", proto, 0, 1},
        {"Protocolmodel", "TRNS", proto, 0, -1},
        {"Protocolmodel", "UDP", proto, -1, 2},
        {"EXFUN", "0", ten, 4, 0},
        {"EXFUN", "3", ten, 0, 1},
        {"EXFUN", "2", ten, 4, 4},
        {"net mode", "0", ten, 4, 0},
        {"net mode", "5", ten, 0, 2},
        {"net mode", "2", ten, 4, 4},
        {"DeviceModel", "SVR", {"CLI", "SVR"}, 0, 1},
        {"DeviceModel", "CLI", {"CLI", "SVR"}, 1, 0},
        {"DeviceModel", "-1", {"CLI", "SVR"}, 1, -1},
        {"DeviceModel", "XYZ", {"CLI", "SVR"}, 1, 1},
        {"DIO3 interface", "RS485", {"RS232", "RS485"}, -1, 1},
        {"DIO3 interface", "rs485", {"RS232", "RS485"}, 0, -1},
        {"Serial Baudrate", "9600", {"1200", "9600", "115200"}, 0, 1},
        {"The PPP authentication", "PAP", {"NONE", "PAP", "CHAP"}, 0, 1},
        {"LORA Mode", "", {"A", "B"}, 1, -1},
        {"ActivateMethod", "ALARM", {"AUTO", "DATA", "DIO", "ALARM"}, 0, 3},
        {"ActivateMethod", "DATA", {"AUTO", "DATA", "DIO", "ALARM"}, 0, 1},
        {"ActivateMethod", "-1", {"AUTO", "DATA", "DIO", "ALARM"}, 2, -1},
        {"ActivateMethod", "auto", {"AUTO", "DATA", "DIO", "ALARM"}, 2, 2},
        {"A serial port binding center", "16", ten, 0, 5},
        {"A serial 2 port binding center", "255", ten, 0, 6},
        {"A serial port binding center", "3", ten, 1, 1},
        {"DIO1 workmode", "5", Numbered(7), 0, 5},
        {"DIO1 workmode", "6", Numbered(7), 0, 6},  // mode 6 keeps its own item
        {"DIO2 workmode", "6", Numbered(6), 0, 5},  // a six-item list shows it as item 5
        {"DIO5 workmode", "2", ten, 0, 2},
        {"ZigBee_RFchannel", "11", Numbered(16, 11), 3, 0},
        {"ZigBee_RFchannel", "26", Numbered(16, 11), 3, 15},
        {"ZigBee_RFchannel", "5", Numbered(16, 11), 3, 3},  // index -6: SelectItem refuses it
        {"LORA Rate", "0", Numbered(6, 1), 3, -1},
        {"LORA Rate", "3", Numbered(6, 1), 0, 2},
        {"Debugging  port", "2", ten, 0, 1},
        {"ActivationInterface", "1", ten, 3, 0},
        {"I/O1 Mode", "4", ten, 0, 1},
        {"I/O2 Mode", "5", ten, 0, 2},
        {"I/O1 Mode", "9", ten, 2, 0},
        // Every other combobox: item n, unless the value is empty.
        {"Debug Level", " 3x", ten, 0, 3},
        {"Debug Level", "", ten, 2, 2},
        {"Debug Level", "-1", ten, 2, -1},
        {"Debug Level", "42", ten, 2, 2},
    };
    // The rules alone; where their selection does not stand for the value, the fill shows the
    // device's own item instead (FormFillSkinTest).
    for (const SelectionCase& c : cases) {
        // Each case gets its own form and table, so no control or row of an earlier case can be
        // found by name.
        FillFixture f;
        CComboUI* combo = f.Combo(c.control, c.items, c.before);
        f.Row(c.control, "Combobox", c.value);
        SelectComboFromValue(*combo, c.control, c.value, f.table, f.bg36);
        EXPECT_EQ(combo->GetCurSel(), c.expected) << c.control << " = \"" << c.value << '"';
    }
}

// The value of "I/O selection" itself is empty and plays no part: the item comes from the five DIO
// workmode rows. In the second case DIO3 and DIO5 are both "4", and the first of them gives item
// 2. The values are compared as text, so "04" and " 4" do not count although both would parse to
// 4.
TEST(FormFill, IoSelectionFollowsTheFirstChannelInModeFour)
{
    struct Case {
        std::vector<std::string> modes;  // DIO1.. workmode values
        int expected;
    };
    const Case cases[] = {
        {{"4", "4", "0", "0", "0"}, 0},
        {{"1", "0", "4", "0", "4"}, 2},
        {{"04", " 4", "0", "0", "4"}, 4},  // exactly "4"
        {{"0", "1", "2", "3", "5"}, -1},   // none: nothing chosen, so a Save writes no channel
    };
    for (const Case& c : cases) {
        FillFixture f;
        // Item 3 is chosen beforehand because no case expects it, so a selection that was merely
        // left over fails.
        CComboUI* combo = f.Combo("I/O selection", Numbered(5), 3);
        f.Row("I/O selection", "Combobox", "");
        // The modes are needed only as table rows; the form has no comboboxes for them.
        for (int k = 0; k < 5; ++k) f.Row("DIO" + std::to_string(k + 1) + " workmode", "Combobox", c.modes[k]);
        SelectComboFromValue(*combo, "I/O selection", "", f.table, f.bg36);
        EXPECT_EQ(combo->GetCurSel(), c.expected) << c.modes[0] << c.modes[1] << c.modes[2];
    }
}

// The rule replaces the items before it selects. UDP is in both lists, but TCP is there only with
// the flag set and COAP only without it, so TCP with the flag off selects nothing.
TEST(FormFill, TransferProtocolItemsFollowTheBg36Flag)
{
    struct Case {
        bool bg36;
        const char* value;
        std::vector<std::string> items;
        int expected;
    };
    const Case cases[] = {
        {true, "TCP", {"UDP", "TCP"}, 1},
        {false, "TCP", {"UDP", "COAP"}, -1},
        {false, "COAP", {"UDP", "COAP"}, 1},
        {true, "UDP", {"UDP", "TCP"}, 0},
    };
    for (const Case& c : cases) {
        FillFixture f;
        f.bg36 = c.bg36;
        // Three old items with the last one chosen: neither new list has an item 2, so old items
        // or an old selection that survive are noticed.
        CComboUI* combo = f.Combo("Transferprotocol", {"OLD1", "OLD2", "OLD3"}, 2);
        f.Row("Transferprotocol", "Combobox", c.value);
        SelectComboFromValue(*combo, "Transferprotocol", c.value, f.table, f.bg36);
        EXPECT_EQ(f.Items(combo), c.items);
        EXPECT_EQ(combo->GetCurSel(), c.expected) << c.value;
    }
}

TEST(FormFill, EditsGetTheValueOtherKindsAndMissingControlsAreLeft)
{
    FillFixture f;
    CEditUI* apn = f.Edit("APN");
    CEditUI* line = f.Edit("Device Type");
    line->SetText("untouched");
    f.Row("APN", "Edit", "cmnet");
    // There is a control of this name, but a row of kind "Line" must not write into it.
    f.Row("Device Type", "Line", "6350-L");
    f.Row("No Such Control", "Edit", "x");
    f.Row("No Such Combo", "Combobox", "1");
    // This row is made without AddParameter and so has no kind. Like the two rows above that have
    // no control, it is checked only by the fill getting through.
    f.table.ParameterAt("Row Without Kind").value = "2";
    FillFormFromTable(f.ctx);
    EXPECT_EQ(apn->GetText(), "cmnet");
    EXPECT_EQ(line->GetText(), "untouched");
}

// The radio page follows from a part of the device type, and at most one of the three is offered.
// ioModel becomes 0 only for "DTU6350_E" among these cases; a suffix after it, a missing "_E" or
// an empty type gives 1.
TEST(FormFill, DeviceTypeDecidesTabsAndIoModel)
{
    struct Case {
        const char* type;
        bool lora, zigbee, gps;
        int ioModel;
    };
    const Case cases[] = {
        {"DTU6350_E-L", true, false, false, 1},  // "-L" is found first and decides
        {"6350_E-Z", false, true, false, 1},    {"BG-M5r20-6350_E", false, false, true, 1},
        {"DTU6350_E", false, false, false, 0},  {"DTU6350", false, false, false, 1},
        {"", false, false, false, 1},           {"x-l", false, false, false, 1},  // case-sensitive
    };
    for (const Case& c : cases) {
        FillFixture f;
        // The start is the reverse of what most cases expect: the three radio pages are on and the
        // wireless page is off. The fill must therefore switch pages both ways, while the I/O page
        // has to stay on.
        for (TabRecord& t : f.tabs) t.available = t.name != "WirelessTab";  // the fill sets them anew
        f.Row("Device Type", "Line", c.type);
        FillFormFromTable(f.ctx);
        EXPECT_EQ(f.tabs[TAB_LORA].available, c.lora) << c.type;
        EXPECT_EQ(f.tabs[TAB_ZIGBEE].available, c.zigbee) << c.type;
        EXPECT_EQ(f.tabs[TAB_GPS].available, c.gps) << c.type;
        EXPECT_TRUE(f.tabs[TAB_WIRELESS].available) << c.type;
        EXPECT_TRUE(f.tabs[TAB_IO].available) << "other tabs are left as they were";
        EXPECT_EQ(f.ioModel, c.ioModel) << c.type;
    }
}

TEST(FormFill, ApnGroupFollowsTheBg36Flag)
{
    for (bool bg36 : {true, false}) {
        FillFixture f;
        f.bg36 = bg36;
        auto* box = new CGroupBoxUI;
        box->SetName("APNGroupBox");
        f.root->Add(box);
        FillFormFromTable(f.ctx);
        // The height is checked twice, as the attribute's text and as the number the layout works
        // with, because the fill has to keep both in step.
        EXPECT_EQ(box->GetAttribute("height"), bg36 ? "110" : "60");
        EXPECT_EQ(box->GetFixedHeight(), bg36 ? 110 : 60);
        const std::string asked = std::string("SetGroupVisible UserPwdVLayout ") + (bg36 ? "1" : "0");
        EXPECT_NE(std::find(f.calls.begin(), f.calls.end(), asked), f.calls.end()) << bg36;
    }
    // Without the group box the fill must not ask for the user and password group either, even
    // with the flag set.
    FillFixture without;
    without.bg36 = true;
    FillFormFromTable(without.ctx);
    for (const std::string& call : without.calls) EXPECT_EQ(call.find("SetGroupVisible"), std::string::npos) << call;
}

// EXFUN goes from no item to item 1 and LORA Mode from item 0 to item 1, so each sends one
// notification. The page strip and the groups are dealt with before the first selection, and the
// layout comes last, once everything is in place.
TEST(FormFill, OrderOfFrameCallsSelectionsAndClosingRules)
{
    FillFixture f;
    f.bg36 = true;
    auto* box = new CGroupBoxUI;
    box->SetName("APNGroupBox");
    f.root->Add(box);
    f.Combo("EXFUN", Numbered(3), -1);
    f.Combo("LORA Mode", {"A", "B"}, 0);
    f.Combo("Debug Level", Numbered(3), 1);
    f.Row("EXFUN", "Combobox", "3");
    f.Row("LORA Mode", "Combobox", "B");
    f.Row("Debug Level", "Combobox", "1");  // unchanged: no notification
    FillFormFromTable(f.ctx);
    const std::vector<std::string> expected = {
        "InitValue",        "RefreshTabStrip 0",    "SetGroupVisible UserPwdVLayout 1",
        "itemselect EXFUN", "itemselect LORA Mode", "layOut",
    };
    // The whole list is compared, so an extra call or notification fails just as a missing or
    // misplaced one does.
    EXPECT_EQ(f.calls, expected);
}
