/*
 * Puts the parameter table's values into the form's controls. FillFormFromTable first adapts pages
 * and flags to the device type, then sends each row through FillControl, which sets the text of an
 * Edit and passes a Combobox to ShowComboValue. There SelectComboFromValue picks an item by a rule
 * tied to the control's name, and the result is checked against what Save would write; a mismatch
 * is replaced by an extra item carrying the device's value. FillRow takes the same path for a
 * single row. The table is only read here.
 */
#include "params/FormFill.h"

#include "params/CodePage.h"

#include <array>
#include <cctype>
#include <climits>

#include "params/ComboValue.h"
#include "params/DeviceType.h"
#include "params/DeviceValueItem.h"

namespace {

std::string Lower(std::string text)
{
    // tolower is defined only for unsigned char values and EOF, so a negative char has to be
    // converted first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A missing row reads like an empty value. The static string gives that case something to refer to
// after the return; otherwise the reference points into the table and lives no longer than its
// row.
const std::string& ValueOf(const CParameterTable& table, const std::string& name)
{
    static const std::string empty;
    const ParameterRow* row = table.FindParameter(name);
    return row ? row->value : empty;
}

bool OneOf(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// The first item whose text (as mapped) equals value, or clear.
template <typename MapText>
void SelectByText(CComboUI& combo, const std::string& value, MapText map)
{
    for (int i = 0; i < combo.GetCount(); ++i) {
        CControlUI* item = combo.GetItemAt(i);
        if (item && map(item->GetText()) == value) {
            combo.SelectItem(i);
            return;
        }
    }
    // With no match the selection is cleared, so an item chosen for an earlier value does not
    // stay; ShowComboValue then puts the device's own item there if the row has a command.
    combo.SelectItem(-1);
}

void SelectByText(CComboUI& combo, const std::string& value)
{
    // The written-out return type keeps this a reference; a deduced one would copy each item's
    // text.
    SelectByText(combo, value, [](const std::string& t) -> const std::string& { return t; });
}

// Matches the whole name for channels 1 to 5: prefix "DIO" and suffix " workmode" accept "DIO3
// workmode" but not "DIO6 workmode" or "I/O1 Mode".
bool IsDioName(const std::string& name, const char* prefix, const char* suffix)
{
    for (char ch = '1'; ch <= '5'; ++ch)
        if (name == std::string(prefix) + ch + suffix) return true;
    return false;
}

void AddTextItem(CComboUI& combo, const char* text)
{
    auto* item = new CListLabelElementUI;
    item->SetText(text);
    combo.Add(item);
}

// A row whose control the form lacks, or whose kind is neither of the two, is passed over
// silently; "Device Type" with kind "Line" is such a row.
void FillControl(CPaintManagerUI& form, const std::string& name, const ParameterRow& row, const CParameterTable& table,
                 bool bg36)
{
    if (row.kind == "Edit") {
        // The form shows text; the table keeps the device's bytes.
        if (CControlUI* control = form.FindControl(name)) control->SetText(DeviceCodePage().ToPerson(row.value));
    } else if (row.kind == "Combobox") {
        // A cast of null gives null, so this one test covers both a missing control and one that
        // is no combobox.
        if (auto* combo = dynamic_cast<CComboUI*>(form.FindControl(name)))
            ShowComboValue(*combo, name, row.value, table, bg36);
    }
}

}  // namespace

// "  -12abc" gives -12, "AUTO" and "" give 0, and "99999999999" gives 2147483647. A caller that
// must tell 0 from no number has to look at the text itself.
int ParseLeadingInt(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // Takes one sign at most: in "+-5" the loop below stops at the minus, and the result is 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        // Capping in every round keeps the next multiplication within long long however many
        // digits follow. The cap is 2147483648, one above INT_MAX, so that its negation still
        // reaches INT_MIN.
        if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) n = -n;
    // Only the upper end needs a check here: the cap above already keeps a negated value at
    // INT_MIN or higher.
    if (n > INT_MAX) n = INT_MAX;
    return static_cast<int>(n);
}

// The first branch that knows the name decides; a name without a rule of its own falls to the last
// one, where the number is the item index. Several branches do nothing for a value they don't
// know, which leaves the earlier selection in place, so the result may not stand for the value.
// ShowComboValue makes that check; a direct caller gets the bare rule.
void SelectComboFromValue(CComboUI& combo, const std::string& name, const std::string& v, const CParameterTable& table,
                          bool bg36)
{
    const int n = ParseLeadingInt(v);
    if (name == "Protocolmodel") {
        // The item reading "trns", in any letter case, stands for the device's "CUST". Other items
        // must equal the value exactly.
        SelectByText(combo, v, [](const std::string& t) { return Lower(t) == "trns" ? std::string("CUST") : t; });
    } else if (name == "EXFUN") {
        // The list has no items for the values between: 0 is item 0 and 3 is item 1. Anything else
        // leaves the selection alone.
        if (n == 0) combo.SelectItem(0);
        else if (n == 3) combo.SelectItem(1);
    } else if (name == "net mode") {
        // 0 is item 0, 4 is item 1, 5 is item 2 and so on; 1 to 3 and negative numbers change
        // nothing.
        if (n == 0) combo.SelectItem(0);
        else if (n > 3) combo.SelectItem(n - 3);
    } else if (name == "DeviceModel") {
        if (v == "SVR") combo.SelectItem(1);
        else if (v == "CLI") combo.SelectItem(0);
        else if (v == "-1") combo.SelectItem(-1);
    } else if (IsDioName(name, "DIO", " interface") ||
               OneOf(name,
                     {"Dtumanagetransferprotocol", "Serial 2 Baudrate", "Serial Baudrate", "Serial port commu mode",
                      "Serial 2 port commu mode", "The PPP authentication", "LORA Mode"})) {
        SelectByText(combo, v);
    } else if (name == "Transferprotocol") {
        // The second item depends on bg36, so the list is rebuilt on each call, before the value
        // is looked up. With bg36 set, a device value "COAP" finds no item and the selection is
        // cleared.
        combo.RemoveAll();
        AddTextItem(combo, "UDP");
        AddTextItem(combo, bg36 ? "TCP" : "COAP");
        SelectByText(combo, v);
    } else if (name == "ActivateMethod") {
        static const std::array<const char*, 4> methods = {"AUTO", "DATA", "DIO", "ALARM"};
        for (int i = 0; i < static_cast<int>(methods.size()); ++i)
            if (v == methods[i]) combo.SelectItem(i);
        if (v == "-1") combo.SelectItem(-1);
    } else if (OneOf(name, {"A serial port binding center", "A serial 2 port binding center"})) {
        // The position in this array is the item index, so its order must follow the list: 4
        // selects item 3 and 255 item 6. A number that is not here, such as 3, leaves the
        // selection as it was.
        static const std::array<int, 7> centers = {0, 1, 2, 4, 8, 16, 255};
        for (int i = 0; i < static_cast<int>(centers.size()); ++i)
            if (n == centers[i]) combo.SelectItem(i);
    } else if (IsDioName(name, "DIO", " workmode")) {
        // Mode 6 has an item of its own when the list has seven; showing it as mode 5 would
        // make an unchanged Save write 5 over the device's 6. A six-item list can only show 5.
        combo.SelectItem(n == 6 && combo.GetCount() <= 6 ? 5 : n);
    } else if (name == "ZigBee_RFchannel") {
        // The first item is channel 11, so a value of 15 selects item 4.
        combo.SelectItem(n - 11);
    } else if (OneOf(name, {"ActivationInterface", "Debugging  port", "LORA Rate"})) {
        // These values count from 1: 1 selects item 0, while 0 or an empty value asks for -1, no
        // selection.
        combo.SelectItem(n - 1);
    } else if (name == "I/O selection") {
        // This row has no reply label and no command, so the passed value is ignored and the
        // choice is worked out from the five work modes in the table.
        combo.SelectItem(TriggerChannelItem(table));
    } else if (OneOf(name, {"I/O1 Mode", "I/O2 Mode"})) {
        // These lists fold the work modes: 4 is item 1, 5 is item 2 and every other mode lands on
        // item 0, whether or not that item gives the mode back on Save.
        combo.SelectItem(n == 4 ? 1 : n == 5 ? 2 : 0);
    } else if (IsDioName(name, "The DIO", " data format")) {
        // Its notification asks for the rule that empties the channel's texts, which is for a
        // format the user changes: after a read the texts would stand empty and be written so.
        if (!v.empty()) combo.SelectItem(n, false, false);
    } else if (!v.empty()) {
        // The value is the item index itself. An empty value is held back because it would parse
        // as 0 and pick the first item.
        combo.SelectItem(n);
    }
}

void ShowComboValue(CComboUI& combo, const std::string& name, const std::string& value, const CParameterTable& table,
                    bool bg36)
{
    // Must come before the selection rule: the rule for the DIO work modes counts the items, and
    // an extra item left in a six-item list would make it look like one of seven.
    RemoveDeviceValueItem(combo);
    SelectComboFromValue(combo, name, value, table, bg36);
    const ParameterRow* row = table.FindParameter(name);
    // Without a command Save has nothing to write for the row, so what the rule selected may
    // stand.
    if (!row || row->command.empty()) return;
    // What the selection stands for: an item that gives another value back, or no item at all
    // where the device has a value, would be written over it by the next Save.
    const ComboSave save = ComboSaveOf(name, combo);
    // The comparison is on the exact text, not the number. If the Save rule names no value for the
    // selection, having some item selected is enough.
    const bool shown = save.value ? *save.value == value : combo.GetCurSel() >= 0;
    // The data format's notification empties the channel's texts, which is for the user's change.
    if (!shown) SelectDeviceValue(combo, value, !IsDioName(name, "The DIO", " data format"));
}

// Goes through the same steps as the full fill, but calls none of the context's callbacks and asks
// for no layout. An unknown name does nothing.
void FillRow(CPaintManagerUI& form, const CParameterTable& table, bool bg36, const std::string& name)
{
    if (const ParameterRow* row = table.FindParameter(name)) FillControl(form, name, *row, table, bg36);
}

// Channel k is item k - 1, and the lowest channel wins: with DIO2 and DIO4 both at "4" the result
// is 1. The value is compared as text, so a channel whose row is missing or empty does not match.
int TriggerChannelItem(const CParameterTable& table)
{
    for (int k = 1; k <= 5; ++k)
        if (ValueOf(table, "DIO" + std::to_string(k) + " workmode") == "4") return k - 1;
    return -1;
}

// The device type is settled first, because the offered pages and ioModel come from it, and the
// layout is requested last, when every control has its value. Each callback may be left empty; its
// step is then skipped.
void FillFormFromTable(FormFillContext& ctx)
{
    // A table without a device type gives "", which matches no mark: no radio page, and ioModel
    // stays 1.
    const DeviceTypeFacts device = ReadDeviceType(ValueOf(ctx.table, "Device Type"));
    ctx.ioModel = device.ioModel;
    if (ctx.offerPages) ctx.offerPages(device.radio);

    if (ctx.initValue) ctx.initValue();
    if (ctx.refreshTabStrip) ctx.refreshTabStrip(0);

    // A form without this group box skips the whole block, the visibility of the user and password
    // rows included.
    if (CControlUI* apn = ctx.form.FindControl("APNGroupBox")) {
        if (ctx.setGroupVisible) ctx.setGroupVisible("UserPwdVLayout", ctx.bg36);
        apn->SetAttribute("height", ctx.bg36 ? "110" : "60");
    }

    // Rows come in the order of their names, not of the form. That works because a rule that
    // depends on another row reads it from the table, not from that row's control.
    for (const auto& [name, row] : ctx.table) FillControl(ctx.form, name, row, ctx.table, ctx.bg36);

    if (ctx.layOut) ctx.layOut();
}
