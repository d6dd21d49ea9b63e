/*
 * Turns the state of a named combobox into the text to store for it, plus writes to other rows
 * where the choice affects them. ComboSaveOf tests the name against a chain of rules and the first
 * match returns, so a special rule must stand above the plain-index fallback at the end. Rules
 * work from either the shown text or the selected index, and an index below zero mostly yields no
 * value at all.
 */
#include "params/ComboValue.h"

#include <initializer_list>

#include "app/settings/Settings.h"
#include "params/DeviceValueItem.h"
#include "ui/Controls.h"

namespace {

bool OneOf(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// "<prefix><n><suffix>" for n = 1..5: the channel number, else 0.
int DioChannel(const std::string& name, const char* prefix, const char* suffix)
{
    for (int n = 1; n <= 5; ++n)
        if (name == prefix + std::to_string(n) + suffix) return n;
    return 0;
}

std::string WorkModeRow(int channel)
{
    return "DIO" + std::to_string(channel) + " workmode";
}

// The work-mode lists show the language file's texts; the device wants their number.
std::string WorkModeNumber(const LangTextFn& langText, const std::string& t)
{
    // An empty text is settled before the loop, so it cannot match a lookup that comes back empty.
    // If two entries share a text, the lower number wins.
    if (t.empty()) return "0";
    for (int k = 1; k <= 7; ++k) {
        const std::string key = "Text" + std::to_string(k);
        const std::string text = langText ? langText("DIO workmode", key, nullptr) : GetLangText("DIO workmode", key);
        if (t == text) return std::to_string(k - 1);
    }
    return "0";
}

std::optional<std::string> Number(long n)
{
    return std::to_string(n);
}

}  // namespace

ComboSave ComboSaveOf(const std::string& name, const CComboUI& combo, const LangTextFn& langText)
{
    // This has to come first: the rules below would turn the extra item's text or index into an
    // ordinary value.
    if (ShowsDeviceValue(combo)) return {};
    const std::string t = combo.GetText();
    const int s = combo.GetCurSel();

    if (name == "Protocolmodel") return {t == "TRNS" ? std::string("CUST") : t, {}};
    if (name == "EXFUN") return {s < 0 ? std::nullopt : Number(s == 1 ? 3 : s), {}};
    if (OneOf(name, {"LORA Mode", "LORA Rate", "ZigBee_RFchannel"})) return {t, {}};
    if (name == "ActivateMethod") {
        static const char* const methods[] = {"AUTO", "DATA", "DIO", "ALARM"};
        return {s >= 0 && s < 4 ? std::string(methods[s]) : std::string(), {}};
    }
    if (name == "I/O selection") {
        // The chosen channel becomes the I/O-activation one; this row has no command itself.
        if (s >= 0 && s < 5) return {std::nullopt, {{WorkModeRow(s + 1), "4"}}};
        return {};
    }
    // Index 0 stays 0 and later ones shift by three, so index 1 gives 4 and index 2 gives 5.
    if (name == "net mode") return {s < 0 ? std::nullopt : Number(s == 0 ? 0 : s + 3), {}};
    if (OneOf(name, {"I/O1 Mode", "I/O2 Mode"})) return {s <= 0 ? std::nullopt : Number(s + 3), {}};
    if (name == "The PPP authentication" || DioChannel(name, "DIO", " interface")) return {t, {}};
    // Apart from the first item, each index selects one bit: index 3 gives 1 << 2 = 4. Index 6 is
    // tested beforehand and gives 255 instead of 32, and the limit of 30 keeps the shift within a
    // 32-bit long.
    if (OneOf(name, {"A serial port binding center", "A serial 2 port binding center"})) {
        if (s < 0) return {};
        if (s == 6) return {Number(255), {}};
        return {Number(s == 0 || s > 30 ? 0 : 1L << (s - 1)), {}};
    }
    if (OneOf(name, {"Transferprotocol", "Serial port commu mode", "Serial 2 port commu mode", "Serial 2 Baudrate",
                     "Serial Baudrate", "Dtumanagetransferprotocol"}))
        return {t, {}};
    if (OneOf(name, {"ActivationInterface", "Debugging  port"})) return {s < 0 ? std::nullopt : Number(s + 1), {}};
    // Channels 4 and 5 do not enter this branch; they reach the fallback and write their index
    // only.
    if (const int channel = DioChannel(name, "I/O", " control"); channel && channel <= 3) {
        if (s < 0) return {};
        // A mapped channel is switched to online control.
        ComboSave save{Number(s), {}};
        if (s != 6) save.through.emplace_back(WorkModeRow(channel), "5");
        return save;
    }
    if (name == "DeviceModel") return {std::string(s == 0 ? "CLI" : s == 1 ? "SVR" : "-1"), {}};
    if (DioChannel(name, "DIO", " workmode")) return {WorkModeNumber(langText, t), {}};
    return {s < 0 ? std::nullopt : Number(s), {}};
}
