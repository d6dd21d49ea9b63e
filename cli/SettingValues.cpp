#include "cli/SettingValues.h"

#include "app/Frame.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "cli/ParameterOutput.h"
#include "params/DeviceValueItem.h"
#include "params/FormFill.h"
#include "params/SavePass.h"
#include "params/ValueDomains.h"
#include "ui/MessageLoop.h"

#include <chrono>

namespace {

constexpr auto kSettle = std::chrono::seconds(5);

std::string Join(const std::vector<std::string>& values)
{
    std::string text;
    for (const std::string& value : values) text += (text.empty() ? "" : ", ") + value;
    return text;
}

// Puts the value into the parameter's control as a read of it would; why not, or "".
std::string ApplyValue(CK7T40FrameWnd& frame, const std::string& name, const std::string& text, SettingText from)
{
    constexpr CliText kNoParameter{"the form has no parameter \"{name}\"", "表单没有参数“{name}”"};
    constexpr CliText kNotInCodePage{
        "the value of \"{name}\" holds \"{char}\", which the device's code page {codepage} "
        "cannot hold",
        "“{name}”的值含有“{char}”，设备的代码页 {codepage} 无法表示"};
    constexpr CliText kControl{"the value of \"{name}\" holds a line break or another control character",
                               "“{name}”的值含有换行或其他控制字符"};
    constexpr CliText kNotText{"the value of \"{name}\" holds {bytes}, which is no text in the device's code page "
                               "{codepage}",
                               "“{name}”的值含有 {bytes}，不是设备代码页 {codepage} 的文字"};
    constexpr CliText kTooLong{"the value of \"{name}\" is longer than {max} characters, more than the device takes",
                               "“{name}”的值超过 {max} 个字符，设备无法接受"};
    constexpr CliText kNbBand{"NBBand takes a number from 1 to 65535", "NBBand 取 1 到 65535 的数"};
    constexpr CliText kDerived{"\"{name}\" is written through other settings (set \"DIO<n> workmode=4\" instead)",
                               "“{name}”经由其他设置写入（请改用 set \"DIO<n> workmode=4\"）"};
    constexpr CliText kNotAnItem{"\"{name}\" takes {items}, not \"{value}\"", "“{name}”取 {items}，不取“{value}”"};
    const ParameterRow* row = frame.Parameters().FindParameter(name);
    CControlUI* control = frame.PaintManager().FindControl(name);
    if (!IsFormParameter(row) || !control) return Say(kNoParameter, {{"name", name}});
    const std::string& codePage = DeviceCodePage().Name();
    const CCodePage::Encoded encoded =
        from == SettingText::Utf8 ? DeviceCodePage().ToDevice(text) : DeviceBytesFromTerminal(text);
    if (!encoded.ok()) return Say(kNotInCodePage, {{"name", name}, {"char", encoded.refused}, {"codepage", codePage}});
    const std::string& value = encoded.bytes;
    // The device's own value back as it is (a printed configuration given back) writes nothing.
    const CCodePage::Unsendable unsendable =
        value == row->value ? CCodePage::Unsendable{} : DeviceCodePage().FirstUnsendable(value);
    if (unsendable.what == CCodePage::Unsendable::Control) return Say(kControl, {{"name", name}});
    if (unsendable.what == CCodePage::Unsendable::NotText)
        return Say(kNotText, {{"name", name}, {"bytes", unsendable.shown}, {"codepage", codePage}});
    if (value.size() > MaxValueLength(name))
        return Say(kTooLong, {{"name", name}, {"max", std::to_string(MaxValueLength(name))}});
    if (row->kind == "Edit") {
        if (name == "NBBand" && (ParseLeadingInt(value) < 1 || ParseLeadingInt(value) > 65535)) return Say(kNbBand);
        // The form shows text, as the read does.
        control->SetText(DeviceCodePage().ToPerson(value));
        return "";
    }
    auto* combo = dynamic_cast<CComboUI*>(control);
    const ValueDomain* domain = FindValueDomain(name);
    if (!combo || !domain || domain->check != ValueCheck::OneOf) return Say(kDerived, {{"name", name}});
    if (ItemIndexOfValue(*domain, value, frame.IsBg36()) < 0) {
        if (value != row->value)
            return Say(kNotAnItem,
                       {{"name", name}, {"items", Join(ItemValues(*domain, frame.IsBg36()))}, {"value", text}});
        // The device's own value given back (as `show` printed it) is its own item again, which
        // writes nothing.
        FillRow(frame.PaintManager(), frame.Parameters(), frame.IsBg36(), name);
        return "";
    }
    SelectComboFromValue(*combo, name, value, frame.Parameters(), frame.IsBg36());
    return "";
}

// Whether the parameter's control shows the value (a rule may have chosen another since).
bool ShowsValue(CK7T40FrameWnd& frame, const std::string& name, const std::string& value)
{
    CControlUI* control = frame.PaintManager().FindControl(name);
    auto* combo = dynamic_cast<CComboUI*>(control);
    const ValueDomain* domain = FindValueDomain(name);
    if (!combo || !domain) return true;
    const int item = ItemIndexOfValue(*domain, value, frame.IsBg36());
    // A value no item stands for went in only as the device's own item.
    return item < 0 ? ShowsDeviceValue(*combo) : combo->GetCurSel() == item;
}

}  // namespace

bool IsFormParameter(const ParameterRow* row)
{
    return row && (row->kind == "Edit" || row->kind == "Combobox");
}

void Settle(CCliSession& session)
{
    CMessageLoop& loop = session.Frame().GetMessageLoop();
    session.PumpUntil([&] { return loop.PendingPostCount() == 0; }, kSettle);
}

std::vector<std::string> PutSettings(CCliSession& session, const std::vector<SettingValue>& values, SettingText text)
{
    constexpr CliText kNotWritten{"{why}; not written", "{why}；未写入"};
    constexpr CliText kRuleRefused{"the form's rules do not take this value of \"{name}\"; not written",
                                   "表单规则不接受“{name}”的这个值；未写入"};
    constexpr CliText kNotOffered{"\"{name}\" is not offered for this device and these modes; not written",
                                  "“{name}”对该设备及这些模式不提供；未写入"};
    CK7T40FrameWnd& frame = session.Frame();
    std::vector<std::string> refusals;
    std::vector<std::string> applied;
    for (const SettingValue& setting : values) {
        if (const std::string why = ApplyValue(frame, setting.name, setting.text, text); !why.empty()) {
            refusals.push_back(Say(kNotWritten, {{"why", why}}));
            continue;
        }
        Settle(session);
        // A layout rule may refuse the value and choose another (a server count of 0 outside the
        // M5r20; its box said why): the device's own value goes back, so nothing is written
        // that was not asked for.
        if (!ShowsValue(frame, setting.name, setting.text)) {
            // (as a read shows it, a value outside the form's items too)
            FillRow(frame.PaintManager(), frame.Parameters(), frame.IsBg36(), setting.name);
            Settle(session);
            refusals.push_back(Say(kRuleRefused, {{"name", setting.name}}));
            continue;
        }
        applied.push_back(setting.name);
    }
    for (const std::string& name : applied)
        if (!IsWritable(*frame.Parameters().FindParameter(name), frame.OfferedPages()))
            refusals.push_back(Say(kNotOffered, {{"name", name}}));
    return refusals;
}
