// Small steps the layout rules share.
#pragma once

#include <initializer_list>
#include <string>

#include "form/GroupVisibility.h"
#include "form/LayoutRules.h"

namespace layout {

// The combobox of that name; nullptr when the form has none.
inline CComboUI* FindCombo(LayoutContext& ctx, const std::string& name)
{
    return dynamic_cast<CComboUI*>(ctx.pm.FindControl(name));
}

inline void SetRows(GroupContext& groups, std::initializer_list<const char*> rows, bool shown)
{
    for (const char* row : rows) SetGroupVisible(groups, row, shown);
}

// Sets the box's height; false when the form has no such box.
inline bool SetHeight(LayoutContext& ctx, const std::string& box, int height)
{
    CControlUI* control = ctx.pm.FindControl(box);
    if (!control) return false;
    control->SetAttribute("height", std::to_string(height));
    return true;
}

// Shown, and no container around it hidden, up to its tab page: whether that page is the
// current one does not count, so a rule gives the same result whichever page the user is on.
inline bool IsShownOnItsPage(const CControlUI* c)
{
    for (; c; c = c->GetParent()) {
        if (dynamic_cast<const CTabLayoutUI*>(c->GetParent())) return true;
        if (!c->IsShown()) return false;
    }
    return true;
}

}  // namespace layout
