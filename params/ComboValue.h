// What a combobox's state stands for when the form is saved: the value text its row is written
// with, and the rows written through it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CComboUI;

// Localized text by section, key and suffix (GetLangText's shape).
using LangTextFn = std::function<std::string(const std::string& section, const std::string& key, const char* suffix)>;

struct ComboSave {
    // The row's own value; nothing when the row writes nothing of its own in this state.
    std::optional<std::string> value;
    // Other rows this control writes: {"DIO3 workmode", "4"} for "I/O selection" at item 2.
    std::vector<std::pair<std::string, std::string>> through;
};

// The Save rule of the named combobox for its current state. The extra item of a device value
// stands for the value the device holds: nothing is written for it. `langText` gives the DIO
// work-mode texts; empty: the language file's.
ComboSave ComboSaveOf(const std::string& name, const CComboUI& combo, const LangTextFn& langText = {});
