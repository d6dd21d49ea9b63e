/*
 * Turns a write plan into the rows and texts of the list shown to the user. Each write is named by
 * the label beside its control in the form, and its device value and new value go through the same
 * formatting, so that the two columns compare like with like. The form is only read, and the
 * result holds finished texts.
 */
#include "app/WriteReview.h"

#include "app/TextPlaces.h"
#include "app/settings/Settings.h"
#include "link/LogMask.h"
#include "params/CodePage.h"
#include "params/Secrets.h"
#include "params/ValueDomains.h"

namespace {

constexpr const char* kSection = "WriteReview";

std::string Text(const ReviewContext& ctx, const char* key)
{
    return ctx.langText ? ctx.langText(kSection, key, nullptr) : GetLangText(kSection, key);
}

std::string WithoutLineEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Each notice gets its own "\n" in front when it joins the intro, so a line end kept here
    // would leave blank lines.
    return text;
}

// "AT+LID" of "AT+LID=5\r\n".
std::string CommandName(const PlannedWrite& write)
{
    return write.command.substr(0, write.command.find('='));
}

}  // namespace

std::string FormLabelOf(const CPaintManagerUI& form, const std::string& name)
{
    CControlUI* control = form.FindControl(name);
    CContainerUI* row = control ? control->GetParent() : nullptr;
    if (!row) return name;
    CControlUI* before = nullptr;
    // Stops at the control, leaving the item just before it; for the first item of a row that is
    // null, and the name is used.
    for (int i = 0; i < row->GetCount() && row->GetItemAt(i) != control; ++i) before = row->GetItemAt(i);
    if (before && before->GetClass() == "TextUI" && !before->GetText().empty()) return before->GetText();
    return name;
}

std::string ValueAsShown(const CPaintManagerUI& form, const std::string& name, const std::string& value, bool bg36,
                         const std::string& empty)
{
    const std::string text = DeviceCodePage().ToPerson(value);
    auto* combo = dynamic_cast<CComboUI*>(form.FindControl(name));
    const ValueDomain* domain = FindValueDomain(name);
    // Stays -1 unless the control is a combobox and the value has a known domain; the count check
    // below guards against a domain with more items than the form's combobox.
    const int item = combo && domain ? ItemIndexOfValue(*domain, value, bg36) : -1;
    if (item >= 0 && item < combo->GetCount()) {
        const std::string shown = combo->GetItemAt(item)->GetText();
        // The device's value is added only when it differs from the item text, so "GPRS" does not
        // become "GPRS (GPRS)".
        if (!shown.empty()) return shown == text ? shown : shown + " (" + text + ")";
    }
    return value.empty() ? empty : text;
}

WriteReview MakeWriteReview(const ReviewContext& ctx, const WritePlan& plan, ReviewOf what)
{
    WriteReview review;
    review.caption = Text(ctx, "Caption");
    const std::size_t count = plan.writes.size();
    // The singular texts serve exactly one write; a plan with none takes the plural with 0.
    const char* intro =
        what == ReviewOf::Load ? (count == 1 ? "LoadOne" : "Load") : (count == 1 ? "WriteOne" : "Write");
    review.text = FillPlaces(Text(ctx, intro), {std::to_string(count)});
    for (const std::string& notice : plan.notices) review.text += "\n" + WithoutLineEnd(notice);
    review.headings = {Text(ctx, "Setting"), Text(ctx, "Device"), Text(ctx, "New"), Text(ctx, "Command"),
                       Text(ctx, "Note")};
    const std::string empty = Text(ctx, "Empty");
    for (const PlannedWrite& write : plan.writes) {
        ReviewRow row;
        row.setting = FormLabelOf(ctx.form, write.name);
        row.deviceValue = ValueAsShown(ctx.form, write.name, write.deviceValue, ctx.bg36, empty);
        row.newValue = ValueAsShown(ctx.form, write.name, write.value, ctx.bg36, empty);
        row.command = CommandName(write);
        // The note names the row in write.via by its form label, found the same way as the
        // setting's own.
        if (!write.via.empty()) row.note = FillPlaces(Text(ctx, "Extra"), {FormLabelOf(ctx.form, write.via)});
        // Both values stay unmasked in the row; the flag travels beside them, and the mask text is
        // set once for the whole list below.
        row.secret = IsSecretParameter(write.name);
        review.rows.push_back(std::move(row));
    }
    review.masked = std::string(kMaskedValue);
    review.showSecrets = Text(ctx, "ShowSecrets");
    review.send = Text(ctx, "Send");
    review.cancel = Text(ctx, "Cancel");
    return review;
}
