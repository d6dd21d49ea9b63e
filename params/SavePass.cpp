#include "params/SavePass.h"

#include <optional>

#include "app/settings/Settings.h"
#include "params/CodePage.h"
#include "params/FormFill.h"

namespace {

bool OneOf(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// "DIO<n><suffix>" for n = 1..5: the channel number, else 0.
int DioChannel(const std::string& name, const char* prefix, const char* suffix)
{
    for (int n = 1; n <= 5; ++n)
        if (name == prefix + std::to_string(n) + suffix) return n;
    return 0;
}

std::string LangText(SaveContext& ctx, const std::string& section, const std::string& key, const char* suffix)
{
    return ctx.langText ? ctx.langText(section, key, suffix) : GetLangText(section, key, suffix);
}

void Log(SaveContext& ctx, const std::string& text)
{
    if (ctx.postLog) ctx.postLog(text);
}

// The text with each "%s" filled in turn.
std::string Filled(std::string text, std::initializer_list<std::string> values)
{
    std::size_t from = 0;
    for (const std::string& value : values) {
        const std::size_t at = text.find("%s", from);
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

void LogNotInCodePage(SaveContext& ctx, const std::string& name, const std::string& shown)
{
    Log(ctx, Filled(LangText(ctx, "SaveChanges", "NotInCodepage", "\r\n"), {name, shown, DeviceCodePage().Name()}));
}

// An edit shows text: its value is the text in the device's code page, and a text left as the
// read showed it is the row's own bytes.
void QueueEditText(SaveContext& ctx, const std::string& text, const std::string& name, const ParameterRow& row)
{
    const CCodePage& page = DeviceCodePage();
    if (text == page.ToPerson(row.value)) return;
    const CCodePage::Encoded encoded = page.ToDevice(text);
    if (!encoded.ok()) return LogNotInCodePage(ctx, name, encoded.refused);
    QueueIfChanged(ctx, encoded.bytes, name, row);
}

// The work-mode lists show the language file's texts; the device wants their number.
std::string WorkModeNumber(SaveContext& ctx, const std::string& t)
{
    if (t.empty()) return "0";
    for (int k = 1; k <= 7; ++k)
        if (t == LangText(ctx, "DIO workmode", "Text" + std::to_string(k), nullptr)) return std::to_string(k - 1);
    return "0";
}

// A row written through another one: "DIO<n> workmode" for the channel.
void QueueWorkMode(SaveContext& ctx, int channel, const char* mode)
{
    const std::string name = "DIO" + std::to_string(channel) + " workmode";
    if (const ParameterRow* row = ctx.table.FindParameter(name)) QueueIfChanged(ctx, mode, name, *row);
}

// The value a combobox stands for, or nothing when the row queues nothing of its own.
std::optional<std::string> ComboValue(SaveContext& ctx, const std::string& name, const ParameterRow& row,
                                      const CComboUI& combo)
{
    const std::string t = combo.GetText();
    const int s = combo.GetCurSel();
    const auto number = [](long n) { return std::optional<std::string>(std::to_string(n)); };

    if (name == "Protocolmodel") return t == "TRNS" ? std::string("CUST") : t;
    if (name == "EXFUN") {
        if (s < 0) return std::nullopt;
        return number(s == 1 ? 3 : s);
    }
    if (OneOf(name, {"LORA Mode", "LORA Rate", "ZigBee_RFchannel"})) return t;
    if (name == "ActivateMethod") {
        static const char* const methods[] = {"AUTO", "DATA", "DIO", "ALARM"};
        return s >= 0 && s < 4 ? std::string(methods[s]) : std::string();
    }
    if (name == "I/O selection") {
        // The chosen channel becomes the I/O-activation one; this row has no command itself.
        if (s >= 0 && s < 5) QueueWorkMode(ctx, s + 1, "4");
        return std::nullopt;
    }
    if (name == "net mode") {
        if (s < 0) return std::nullopt;
        return number(s == 0 ? 0 : s + 3);
    }
    if (OneOf(name, {"I/O1 Mode", "I/O2 Mode"})) {
        if (s <= 0) return std::nullopt;
        return number(s + 3);
    }
    if (name == "The PPP authentication" || DioChannel(name, "DIO", " interface")) return t;
    if (OneOf(name, {"A serial port binding center", "A serial 2 port binding center"})) {
        if (s < 0) return std::nullopt;
        if (s == 6) return number(255);
        return number(s == 0 || s > 30 ? 0 : 1L << (s - 1));
    }
    if (OneOf(name, {"Transferprotocol", "Serial port commu mode", "Serial 2 port commu mode", "Serial 2 Baudrate",
                     "Serial Baudrate", "Dtumanagetransferprotocol"}))
        return t;
    if (OneOf(name, {"ActivationInterface", "Debugging  port"})) {
        if (s < 0) return std::nullopt;
        return number(s + 1);
    }
    if (const int channel = DioChannel(name, "I/O", " control"); channel && channel <= 3) {
        if (s < 0) return std::nullopt;
        QueueIfChanged(ctx, std::to_string(s), name, row);
        // A mapped channel is switched to online control.
        if (s != 6) QueueWorkMode(ctx, channel, "5");
        return std::nullopt;
    }
    if (name == "DeviceModel") return std::string(s == 0 ? "CLI" : s == 1 ? "SVR" : "-1");
    if (DioChannel(name, "DIO", " workmode")) return WorkModeNumber(ctx, t);
    if (s < 0) return std::nullopt;
    return number(s);
}

}  // namespace

std::string WriteCommand(const ParameterRow& row, const std::string& value)
{
    return row.command + "=" + value + "\r\n";
}

bool IsSendableValue(const std::string& value)
{
    return DeviceCodePage().FirstUnsendable(value).what == CCodePage::Unsendable::None;
}

bool IsWritable(const ParameterRow& row, const TabTable& tabs)
{
    return row.inUse && row.tab >= 0 && row.tab < kTabCount && tabs[static_cast<std::size_t>(row.tab)].available;
}

bool QueueIfChanged(SaveContext& ctx, const std::string& text, const std::string& name, const ParameterRow& row)
{
    if (text == row.value) return false;
    const CCodePage::Unsendable unsendable = DeviceCodePage().FirstUnsendable(text);
    if (unsendable.what == CCodePage::Unsendable::Control) {
        Log(ctx, Filled(LangText(ctx, "SaveChanges", "ControlCharacter", "\r\n"), {name}));
        return false;
    }
    if (unsendable.what == CCodePage::Unsendable::NotText) {
        LogNotInCodePage(ctx, name, unsendable.shown);
        return false;
    }
    if (ctx.pushJob) ctx.pushJob(CommandJob{KIND_WRITE, WriteCommand(row, text), name, text});
    return true;
}

void SaveChanges(SaveContext& ctx)
{
    for (const auto& [name, row] : ctx.table) {
        if (!IsWritable(row, ctx.tabs)) continue;
        if (row.kind == "Combobox") {
            const auto* combo = dynamic_cast<const CComboUI*>(ctx.form.FindControl(name));
            if (!combo) continue;
            if (const std::optional<std::string> value = ComboValue(ctx, name, row, *combo))
                QueueIfChanged(ctx, *value, name, row);
        } else if (row.kind == "Edit") {
            const CControlUI* edit = ctx.form.FindControl(name);
            if (!edit) continue;
            const std::string text = edit->GetText();
            if (name == "NBBand") {
                const int band = ParseLeadingInt(text);
                if (band < 1 || band > 65535) {
                    Log(ctx, LangText(ctx, "Notify", "NBBandError", "\r\n"));
                    return;
                }
            }
            QueueEditText(ctx, text, name, row);
        }
    }
}
