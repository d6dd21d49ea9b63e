// The list a Write or a load shows before anything goes out: the Save pass's writes, in the
// order they will be queued, each named as the form labels it and with both values as a person
// reads them. dtucfg's --dry-run prints the same plan.
#pragma once

#include <string>

#include "params/ComboValue.h"
#include "params/SavePass.h"
#include "ui/Dialogs.h"
#include "ui/PaintManager.h"

// What the list is shown for: a Write of the form, or a file loaded into the device.
enum class ReviewOf { Write, Load };

struct ReviewContext {
    const CPaintManagerUI& form;
    bool bg36 = false;  // picks the items of "Transferprotocol"
    // Localized text by section, key and suffix; empty: the language file's.
    LangTextFn langText{};
};

// The list of the plan's writes ("WriteReview" texts of the language file). The plan's notices
// (values the rules refused) come in the text above it.
WriteReview MakeWriteReview(const ReviewContext& ctx, const WritePlan& plan, ReviewOf what);

// The title the form shows beside the control (the text before it in its row); the name when
// there is none.
std::string FormLabelOf(const CPaintManagerUI& form, const std::string& name);

// A value as the form shows it: a combobox's item text with the device's value after it
// ("GPRS", "Digital output (2)"), any other value as text of the device's code page; `empty`
// for an empty one.
std::string ValueAsShown(const CPaintManagerUI& form, const std::string& name, const std::string& value, bool bg36,
                         const std::string& empty);
