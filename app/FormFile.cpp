/*
 * Turns the writes of a Save pass into new file text: the plan is reduced to one value per name,
 * and ReplyWithValues puts those into the file's text. On a problem the text stays empty.
 */
#include "app/FormFile.h"

#include "params/ConfigFile.h"
#include "params/ReplyEdit.h"

#include <utility>
#include <vector>

FormFileText FileWithPlan(std::string_view fileText, const WritePlan& plan)
{
    FormFileText result;
    if (plan.blocked || plan.stopped) {
        result.problem = FormFileText::Problem::PassIncomplete;
        return result;
    }
    std::vector<std::pair<std::string, std::string>> values;
    for (const PlannedWrite& write : plan.writes) {
        // Later writes win in the place of the first: A=1, B=2, A=3 gives A=3, B=2 and two changed
        // settings.
        auto same = values.begin();
        while (same != values.end() && same->first != write.name) ++same;
        if (same != values.end()) same->second = write.value;
        else values.emplace_back(write.name, write.value);
    }
    result.changed = values.size();
    ReplyEdit edit = ReplyWithValues(fileText, values);
    if (!edit.ok()) {
        result.problem = FormFileText::Problem::CannotCarry;
        result.refused = edit.refused;
        return result;
    }
    if (edit.text.size() > kConfigFileReadLimit) {
        result.problem = FormFileText::Problem::TooLong;
        return result;
    }
    result.text = std::move(edit.text);
    return result;
}
