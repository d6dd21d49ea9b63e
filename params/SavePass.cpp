#include "params/SavePass.h"

#include <optional>

#include "app/settings/Settings.h"
#include "params/CodePage.h"
#include "params/FormFill.h"
#include "params/ShowReply.h"
#include "params/ValueDomains.h"

namespace {

std::string LangText(const SaveContext& ctx, const std::string& section, const std::string& key, const char* suffix)
{
    return ctx.langText ? ctx.langText(section, key, suffix) : GetLangText(section, key, suffix);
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

std::string WithNumber(std::string text, std::size_t number)
{
    if (const std::size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(number));
    return text;
}

class Planner {
public:
    explicit Planner(const SaveContext& ctx) : m_ctx(ctx) {}

    // Lists the write of text (device bytes) for the row, unless text is its current value. A
    // text holding a control character (a line break would end the command early and start
    // another), bytes that are no text in the device's code page, or more bytes than the
    // parameter takes is not sent: one notice names the parameter.
    bool Add(const std::string& text, const std::string& name, const ParameterRow& row, const std::string& via = "")
    {
        if (text == row.value) return false;
        const CCodePage::Unsendable unsendable = DeviceCodePage().FirstUnsendable(text);
        if (unsendable.what == CCodePage::Unsendable::Control) {
            Notice(Filled(LangText(m_ctx, "SaveChanges", "ControlCharacter", "\r\n"), {name}));
            return false;
        }
        if (unsendable.what == CCodePage::Unsendable::NotText) {
            NotInCodePage(name, unsendable.shown);
            return false;
        }
        if (const std::size_t limit = MaxValueLength(name); text.size() > limit) {
            Notice(WithNumber(Filled(LangText(m_ctx, "SaveChanges", "TooLong", "\r\n"), {name}), limit));
            return false;
        }
        m_plan.writes.push_back({name, text, row.value, WriteCommand(row, text), via});
        return true;
    }

    // An edit shows text: its value is the text in the device's code page, and a text left as
    // the read showed it is the row's own bytes.
    void AddEdit(const std::string& text, const std::string& name, const ParameterRow& row)
    {
        const CCodePage& page = DeviceCodePage();
        if (text == page.ToPerson(row.value)) return;
        const CCodePage::Encoded encoded = page.ToDevice(text);
        if (!encoded.ok()) return NotInCodePage(name, encoded.refused);
        Add(encoded.bytes, name, row);
    }

    void AddCombo(const std::string& name, const ParameterRow& row, const CComboUI& combo)
    {
        const ComboSave save = ComboSaveOf(name, combo, m_ctx.langText);
        const bool ownChanged = save.value && *save.value != row.value;
        if (save.value) Add(*save.value, name, row);
        // A row written through this control follows a change of the control, never an
        // unchanged one (it would undo the user's own choice for that row).
        if (save.value && !ownChanged) return;
        for (const auto& [other, value] : save.through)
            if (const ParameterRow* target = m_ctx.table.FindParameter(other)) Add(value, other, *target, name);
    }

    void Notice(const std::string& text) { m_plan.notices.push_back(text); }
    void NotInCodePage(const std::string& name, const std::string& shown)
    {
        Notice(Filled(LangText(m_ctx, "SaveChanges", "NotInCodepage", "\r\n"), {name, shown, DeviceCodePage().Name()}));
    }
    void Stop() { m_plan.stopped = true; }
    WritePlan Take() { return std::move(m_plan); }

private:
    const SaveContext& m_ctx;
    WritePlan m_plan;
};

}  // namespace

std::string WriteCommand(const ParameterRow& row, const std::string& value)
{
    return row.command + "=" + value + "\r\n";
}

bool IsSendableValue(const std::string& value)
{
    return DeviceCodePage().FirstUnsendable(value).what == CCodePage::Unsendable::None;
}

std::size_t MaxValueLength(const std::string& name)
{
    std::size_t limit = kLongestReplyValue;
    if (const ValueDomain* d = FindValueDomain(name); d && d->maxLength > 0) {
        switch (d->check) {
        case ValueCheck::Text:
        case ValueCheck::DigitString:
        case ValueCheck::Host:
        case ValueCheck::HexText: limit = std::min(limit, static_cast<std::size_t>(d->maxLength)); break;
        case ValueCheck::Phone: limit = std::min(limit, static_cast<std::size_t>(d->maxLength) + 1); break;  // '+'
        default: break;
        }
    }
    return limit;
}

bool IsWritable(const ParameterRow& row, const PageAvailable& pageAvailable)
{
    return row.inUse && pageAvailable && pageAvailable(row.tab);
}

WritePlan PlanWrites(const SaveContext& ctx)
{
    Planner plan(ctx);
    for (const auto& [name, row] : ctx.table) {
        if (!IsWritable(row, ctx.pageAvailable)) continue;
        if (row.kind == "Combobox") {
            const auto* combo = dynamic_cast<const CComboUI*>(ctx.form.FindControl(name));
            if (combo) plan.AddCombo(name, row, *combo);
        } else if (row.kind == "Edit") {
            const CControlUI* edit = ctx.form.FindControl(name);
            if (!edit) continue;
            const std::string text = edit->GetText();
            if (name == "NBBand") {
                const int band = ParseLeadingInt(text);
                if (band < 1 || band > 65535) {
                    plan.Notice(LangText(ctx, "Notify", "NBBandError", "\r\n"));
                    plan.Stop();
                    break;
                }
            }
            plan.AddEdit(text, name, row);
        }
    }
    return plan.Take();
}

void SaveChanges(SaveContext& ctx)
{
    const WritePlan plan = PlanWrites(ctx);
    for (const PlannedWrite& write : plan.writes)
        if (ctx.queueWrite) ctx.queueWrite(write);
    for (const std::string& notice : plan.notices)
        if (ctx.postLog) ctx.postLog(notice);
}
