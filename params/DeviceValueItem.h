// A combobox value that none of the form's items stands for (a baud rate the list lacks, a
// method of a newer firmware): shown as one extra item that carries the device's value, so that
// the form shows what the device holds and Save writes nothing for the row until the user
// picks another item.
#pragma once

#include <string>

class CComboUI;
class CControlUI;

// Whether the item is such an extra item.
bool IsDeviceValueItem(const CControlUI* item);
// Whether the selected item is the device's own.
bool ShowsDeviceValue(const CComboUI& combo);
// The device value the item carries ("" for another item).
std::string DeviceValueOf(const CControlUI* item);
// Removes the extra item; the selection stays on its item (none when it was the extra one).
void RemoveDeviceValueItem(CComboUI& combo);
// Adds the extra item for the value (instead of an earlier one) and selects it; `notify`
// raises the item-selection notification as any selection by the fill does.
void SelectDeviceValue(CComboUI& combo, const std::string& value, bool notify = true);
// The item's text: the value marked as the device's, in the user's language.
std::string DeviceValueText(const std::string& value);
