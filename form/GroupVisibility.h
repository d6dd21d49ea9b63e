// Showing and hiding named groups of the form, with the in-use flags of the parameters inside.
#pragma once

#include <string>
#include <vector>

#include "form/FormContext.h"

// What showing or hiding one group does to the parameter table.
struct GroupBehaviour {
    std::vector<std::string> always;  // flags set to the group's visibility
    int ruleOnShow = -1;              // layout rule requested each time the group is shown
    std::vector<std::string> onShow;  // flags set only when shown
    std::vector<std::string> onHide;  // flags cleared only when hidden
    std::vector<std::string> all;     // every parameter named above, each once, in that order
};

// The group of that name, or nullptr for a name that holds no parameters.
const GroupBehaviour* FindGroup(const std::string& group);
// The parameters the group holds, or nullptr for a name that holds none.
const std::vector<std::string>* GroupParameters(const std::string& group);
// Every group name of the table, sorted.
std::vector<std::string> GroupNames();

// Shows or hides the control of that name and sets the flags of the parameters it holds;
// a name the form lacks changes nothing.
void SetGroupVisible(GroupContext& ctx, const std::string& groupName, bool shown);
// Offers the I/O page or not: the tab record and its header; the strip is not refreshed.
void SetIoTabAvailable(GroupContext& ctx, bool available);
