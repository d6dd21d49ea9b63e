/*
 * Marks a combobox item as the device's own through two item attributes, one a flag and one the
 * raw value, so no state is kept outside the combo itself. SelectDeviceValue drops an earlier
 * marked item, appends a new one and selects it; the query functions then recognise it by the flag
 * alone. The text shown and the value carried are kept apart, since the text is translated and
 * converted for reading.
 */
#include "params/DeviceValueItem.h"

#include "app/settings/Settings.h"
#include "params/CodePage.h"
#include "ui/Controls.h"

namespace {
constexpr const char* kMark = "devicevalueitem";
constexpr const char* kValue = "devicevalue";

void Fill(std::string& text, const std::string& value)
{
    // Only the first "%s" is replaced, by plain text replacement, so a percent sign inside the
    // value has no effect. A text without "%s" stays as it is.
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
}
}  // namespace

bool IsDeviceValueItem(const CControlUI* item)
{
    // A null item counts as unmarked, so the callers here can pass on whatever GetItemAt gives
    // them.
    return item && item->GetAttribute(kMark) == "true";
}

bool ShowsDeviceValue(const CComboUI& combo)
{
    return IsDeviceValueItem(combo.GetItemAt(combo.GetCurSel()));
}

std::string DeviceValueOf(const CControlUI* item)
{
    return IsDeviceValueItem(item) ? item->GetAttribute(kValue) : std::string();
}

void RemoveDeviceValueItem(CComboUI& combo)
{
    // Runs from the last item down, because RemoveAt shifts the items behind the removed one;
    // going up would skip the neighbour of a removed item.
    for (int i = combo.GetCount() - 1; i >= 0; --i)
        if (IsDeviceValueItem(combo.GetItemAt(i))) combo.RemoveAt(i);
}

std::string DeviceValueText(const std::string& value)
{
    std::string text = GetLangText("FormFill", value.empty() ? "DeviceEmpty" : "DeviceValue");
    // Built-in texts for a language file without these keys: "115200" then shows as "115200
    // (device)", and an empty value as "(empty)", which has no "%s" to fill.
    if (text.empty()) text = value.empty() ? "(empty)" : "%s (device)";
    // The item shows text; the value it carries stays the device's bytes.
    Fill(text, DeviceCodePage().ToPerson(value));
    return text;
}

void SelectDeviceValue(CComboUI& combo, const std::string& value, bool notify)
{
    RemoveDeviceValueItem(combo);
    auto* item = new CListLabelElementUI;
    item->SetText(DeviceValueText(value));
    // Value and mark are set before the item is added and selected, so a handler of the selection
    // notification already finds the item complete.
    item->SetAttribute(kValue, value);
    item->SetAttribute(kMark, "true");
    combo.Add(item);
    // The item was just appended, so it is the last one.
    combo.SelectItem(combo.GetCount() - 1, false, notify);
}
