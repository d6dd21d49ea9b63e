// The layout rules: which rows of the form show for the chosen work modes and device model, how
// tall the group boxes around them are, and which rules follow. A rule runs on the main thread
// for one UM_APPLY_LAYOUT and asks for any further rule by posting it, never by running it.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "form/FormContext.h"
#include "form/LayoutRuleIds.h"
#include "form/TabTable.h"
#include "params/ParameterTable.h"
#include "ui/PaintManager.h"

// What the rules work on; the frame fills it in.
struct LayoutContext {
    CPaintManagerUI& pm;
    CParameterTable& table;
    TabTable& tabs;
    const int& ioModel;  // 1: the device has I/O (the I/O page is offered)
    // Queues rule `rule` (with `channel` for the data-format rules) to run later, in posting order.
    std::function<void(int rule, long channel)> postRule{};
    // A modal box with an OK button and no icon; returns once it is closed.
    std::function<void(const std::string& text, const std::string& caption)> messageBox{};
    // A text of the language file, without suffix ("" when the file lacks it).
    std::function<std::string(const std::string& section, const std::string& key)> langText{};

    GroupContext Groups();
};

// Runs one rule (up to RULE_LAST; other numbers run only the closing step) and then, unless the rule
// ended early, the closing step: the I/O page follows the I/O-model flag.
void ApplyLayoutRule(LayoutContext& ctx, unsigned rule, long channel);

// Rows and height of one DIO channel's group box by its work mode (channel 1 to 5).
void ApplyDioChannelLayout(LayoutContext& ctx, int channel);

// The DIO rules (the channels, the I/O selection and controls, the data formats and the I/O
// modes); false when the rule ended without the closing
// step. Called by ApplyLayoutRule.
bool ApplyDioRule(LayoutContext& ctx, unsigned rule, long channel);

// Runs the rules one at a time. A modal box inside a rule lets the window's queue run, so a
// request may arrive while a rule is still running: it waits until that rule has ended and
// then runs, still in posting order.
class CLayoutRunner {
public:
    void Run(LayoutContext& ctx, unsigned rule, long channel);
    // A rule runs now (those it had wait for it follow before Run returns).
    bool Running() const { return m_running; }

private:
    bool m_running = false;
    std::deque<std::pair<unsigned, long>> m_waiting;
};
