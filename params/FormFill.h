// Filling the form from the parameter table after a read-back or a loaded file.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "params/DeviceType.h"
#include "params/ParameterTable.h"
#include "ui/Controls.h"
#include "ui/PaintManager.h"
#include "ui/Window.h"

// What the fill reads and writes; the frame builds one per call.
struct FormFillContext {
    CPaintManagerUI& form;
    const CParameterTable& table;
    const bool& bg36;  // set by the parse of the reply
    int& ioModel;      // I/O-model flag, set here from "Device Type"
    // The pages of this device: the wireless page and the radio page offered, the other radio
    // pages not; the rest stay as they are.
    std::function<void(RadioPage radio)> offerPages{};
    std::function<void()> initValue{};                // version caption, help pane
    std::function<void(int mode)> refreshTabStrip{};  // RefreshTabStrip(mode)
    std::function<void(const std::string& group, bool shown)> setGroupVisible{};
    // Asks for the layout rules that follow a fill (the activation rows, the I/O page); they
    // run later, on the main thread.
    std::function<void()> layOut{};
};

// Sets every Edit and Combobox control from its row's current value, adjusts the pages, the
// I/O-model flag and the APN group to the device, then asks for the layout (layOut).
void FillFormFromTable(FormFillContext& ctx);

// The value of a row as the device's own number parser reads it: leading blanks, an optional
// sign, then decimal digits up to the first other character; 0 without digits. Saturates at
// the int range instead of overflowing.
int ParseLeadingInt(const std::string& text);

// Sets one combobox's selection from value by the control's selection rule. The table is read
// for the rules that look at other rows ("I/O selection"); bg36 picks the "Transferprotocol"
// items.
void SelectComboFromValue(CComboUI& combo, const std::string& name, const std::string& value,
                          const CParameterTable& table, bool bg36);

// Sets one combobox from the device's value as the fill does: by the control's selection rule,
// and where no item stands for the value (the Save rule would not give it back) the value's own
// extra item instead, so that an unchanged Save writes nothing for it. Rows without a command of
// their own ("I/O selection") only follow the rule.
void ShowComboValue(CComboUI& combo, const std::string& name, const std::string& value, const CParameterTable& table,
                    bool bg36);

// The item of "I/O selection" for the table's work modes: the first channel in I/O activation
// (work mode "4"), or -1 when none is. Nothing chosen rather than a choice kept from an earlier
// read, which would make an unchanged Save switch that channel to I/O activation.
int TriggerChannelItem(const CParameterTable& table);

// Sets the control of one row from its current value, as the fill does (a combobox by its
// selection rule, raising its notification when the selection changes).
void FillRow(CPaintManagerUI& form, const CParameterTable& table, bool bg36, const std::string& name);
