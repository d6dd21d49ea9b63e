// The DIO channels: each channel's rows by its work mode, and the channels that the activation
// settings take for themselves.
#include <string>

#include "form/GroupVisibility.h"
#include "form/LayoutRules.h"
#include "form/LayoutSteps.h"

namespace {

using namespace layout;

std::string ForChannel(const char* pattern, int channel)
{
    std::string text = pattern;
    for (char& c : text)
        if (c == '#') c = static_cast<char>('0' + channel);
    return text;
}

// Columns of the channel table: the language file's work-mode texts Text1 to Text7 map to
// these (Text5 and Text6 share one).
enum Column { OFF, INPUT, OUTPUT, MAPPING, NONE_OF_THEM, THRESHOLD, kColumns };
const Column kColumnOfText[7] = {OFF, INPUT, OUTPUT, MAPPING, NONE_OF_THEM, NONE_OF_THEM, THRESHOLD};

// One cell per column: 's' show, 'h' hide, 'i' show when the interface is at index 3, 'r' when
// the reported method is at 1, 'q' when it is at 0, 'p' when the protocol is at 1. The cells
// that read a selector leave the row as it is when the form lacks that selector.
struct ChannelRow {
    const char* row;
    const char* cells;
    bool needsProtocol;  // in the input and output columns, set only when the protocol exists
};
// clang-format off
const ChannelRow kChannelRows[] = {
    {"IOLayout#.1", "hsshhh", false},   {"IOLayout#.2", "hsshhh", false},
    {"IOLayout#.2.1", "hiihhh", false}, {"IOLayout#.3", "hshhhh", false},
    {"IOLayout#.3.1", "hrhhhh", false}, {"IOLayout#.3.2", "hqhhhh", false},
    {"IOLayout#.4", "hpshhh", true},    {"IOLayout#.4.1", "hpphhh", true},
    {"IOLayout#.4.2", "hhshhh", true},  {"IOLayout#.5", "hpphhh", true},
    {"IOLayout#.6", "hhhshh", false},   {"IOLayout#.7", "hhhhhs", false},
};
// clang-format on

// Whether the combobox of that channel is at that index; nothing when the form lacks it.
struct AtIndex {
    bool present;
    bool at;
};
AtIndex SelectorAt(LayoutContext& ctx, const char* pattern, int channel, int index)
{
    CComboUI* combo = FindCombo(ctx, ForChannel(pattern, channel));
    return {combo != nullptr, combo && combo->GetCurSel() == index};
}

// RULE_IO_SELECTION: the channel chosen in "I/O selection" gets the I/O activation work mode.
bool ChosenChannelRule(LayoutContext& ctx)
{
    CComboUI* selection = FindCombo(ctx, "I/O selection");
    if (!selection) return true;
    GroupContext groups = ctx.Groups();
    if (IsShownOnItsPage(selection)) {
        const int index = selection->GetCurSel();
        if (index >= 0) {
            for (int k = 1; k <= 5; ++k) {
                CComboUI* mode = FindCombo(ctx, ForChannel("DIO# workmode", k));
                if (!mode) break;
                // A changed selection asks for the channel's layout through its notification.
                if (k == index + 1) mode->SelectItem(4);
                else if (mode->GetCurSel() == 4) mode->SelectItem(0);
            }
        }
    }
    for (int k = 1; k <= 5; ++k) SetGroupVisible(groups, ForChannel("IO#GroupBox", k), true);
    return true;
}

// RULE_IO1_CONTROL to RULE_IO3_CONTROL: a channel mapped by "I/O<k> control" gives up its own group box.
bool ControlledChannelRule(LayoutContext& ctx, int channel)
{
    CComboUI* control = FindCombo(ctx, ForChannel("I/O# control", channel));
    if (!control) return true;
    GroupContext groups = ctx.Groups();
    const std::string box = ForChannel("IO#GroupBox", channel);
    if (!IsShownOnItsPage(control)) {
        SetGroupVisible(groups, box, true);
        return false;
    }
    const int index = control->GetCurSel();
    SetGroupVisible(groups, box, !(index >= 0 && index <= 5));
    return true;
}

// RULE_CLEAR_CHANNEL_TEXTS and RULE_DATA_FORMAT: a changed data format empties the channel's texts.
bool DataFormatRule(LayoutContext& ctx, long channel)
{
    for (const char* suffix :
         {" query command", " output control result", " high level information", " low level information"}) {
        if (CControlUI* c = ctx.pm.FindControl("DIO" + std::to_string(channel) + suffix)) c->SetText("");
    }
    return true;
}

// One step of RULE_IO2_MODE and RULE_IO1_MODE: a channel used by "I/O<k> Mode" gives up its group box.
enum class Step { Closing, End, Continue };
Step IoModeStep(LayoutContext& ctx, int channel)
{
    CComboUI* mode = FindCombo(ctx, ForChannel("I/O# Mode", channel));
    if (!mode) return Step::Closing;
    GroupContext groups = ctx.Groups();
    const std::string box = ForChannel("IO#GroupBox", channel);
    if (!IsShownOnItsPage(mode)) {
        SetGroupVisible(groups, box, true);
        return Step::End;
    }
    SetGroupVisible(groups, box, mode->GetCurSel() <= 0);
    return Step::Continue;
}

// RULE_IO2_MODE goes on with RULE_IO1_MODE, that one with channel 4's layout.
bool IoModeRule(LayoutContext& ctx, unsigned rule)
{
    if (rule == RULE_IO2_MODE) {
        const Step step = IoModeStep(ctx, 2);
        if (step != Step::Continue) return step == Step::Closing;
    }
    const Step step = IoModeStep(ctx, 1);
    if (step != Step::Continue) return step == Step::Closing;
    ApplyDioChannelLayout(ctx, 4);
    return true;
}

}  // namespace

void ApplyDioChannelLayout(LayoutContext& ctx, int channel)
{
    CComboUI* mode = FindCombo(ctx, ForChannel("DIO# workmode", channel));
    if (!mode) return;
    const std::string text = mode->GetText();
    int key = 0;
    while (key < 7 && text != ctx.langText("DIO workmode", "Text" + std::to_string(key + 1))) ++key;
    // A work mode outside the language file's texts changes no rows: the height that fits them
    // stays.
    if (key == 7) return;
    const Column column = kColumnOfText[key];

    const AtIndex protocol = SelectorAt(ctx, "DIO# protocol", channel, 1);
    const AtIndex interface = SelectorAt(ctx, "DIO# interface", channel, 3);
    const AtIndex reported1 = SelectorAt(ctx, "DIO# reported methods", channel, 1);
    const AtIndex reported0 = SelectorAt(ctx, "DIO# reported methods", channel, 0);
    GroupContext groups = ctx.Groups();
    for (const ChannelRow& r : kChannelRows) {
        if (r.needsProtocol && (column == INPUT || column == OUTPUT) && !protocol.present) continue;
        AtIndex shown{true, false};
        switch (r.cells[column]) {
        case 's': shown.at = true; break;
        case 'i': shown = interface; break;
        case 'r': shown = reported1; break;
        case 'q': shown = reported0; break;
        case 'p': shown = protocol; break;
        default: break;
        }
        if (shown.present) SetGroupVisible(groups, ForChannel(r.row, channel), shown.at);
    }

    int height = 35;
    if (column == INPUT && protocol.present) height = protocol.at ? 135 : 85;
    else if (column == OUTPUT && protocol.present) height = protocol.at ? 110 : 85;
    else if (column == MAPPING || column == THRESHOLD) height = 60;
    SetHeight(ctx, ForChannel("IO#GroupBox", channel), height);
}

bool ApplyDioRule(LayoutContext& ctx, unsigned rule, long channel)
{
    switch (rule) {
    case RULE_DIO1: ApplyDioChannelLayout(ctx, 1); return true;
    case RULE_DIO2: ApplyDioChannelLayout(ctx, 2); return true;
    case RULE_DIO3: ApplyDioChannelLayout(ctx, 3); return true;
    case RULE_DIO4: ApplyDioChannelLayout(ctx, 4); return true;
    case RULE_DIO5: ApplyDioChannelLayout(ctx, 5); return true;
    case RULE_IO_SELECTION: return ChosenChannelRule(ctx);
    case RULE_IO1_CONTROL: return ControlledChannelRule(ctx, 1);
    case RULE_IO2_CONTROL: return ControlledChannelRule(ctx, 2);
    case RULE_IO3_CONTROL: return ControlledChannelRule(ctx, 3);
    case RULE_CLEAR_CHANNEL_TEXTS:
    case RULE_DATA_FORMAT: return DataFormatRule(ctx, channel);
    case RULE_IO2_MODE:
    case RULE_IO1_MODE: return IoModeRule(ctx, rule);
    default: return true;
    }
}
