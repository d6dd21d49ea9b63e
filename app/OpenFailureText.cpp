/*
 * Turns a port-open problem into a sentence: the kind and its details pick a key, the language
 * file gives the text, and the named places in it are filled. ExplainOpenFailure first gets the
 * problem by probing the port's path.
 */
#include "app/OpenFailureText.h"

#include "app/settings/Settings.h"
#include "link/PortList.h"

namespace {

// Fills {name} places with plain text: the language file's text is never a format.
std::string Fill(std::string text, const std::string& name, const std::string& value)
{
    const std::string place = "{" + name + "}";
    // The search resumes behind the inserted value, so a value that contains its own place cannot
    // loop forever.
    for (std::size_t at = text.find(place); at != std::string::npos; at = text.find(place, at + value.size()))
        text.replace(at, place.size(), value);
    return text;
}

}  // namespace

std::string OpenFailureText(const PortOpenProblem& problem)
{
    const char* key = nullptr;
    std::string program;
    switch (problem.kind) {
    case PortOpenProblem::Missing: key = "NoSuchPort"; break;
    case PortOpenProblem::NoPermission:
        key = problem.group.empty() ? "NoAccessOther" : problem.groupNeedsNewLogin ? "NoAccessRelogin" : "NoAccess";
        break;
    case PortOpenProblem::Busy:
        for (const std::string& holder : problem.holders) program += (program.empty() ? "" : ", ") + holder;
        key = problem.modemManager ? "ModemManager" : program.empty() ? "InUse" : "InUseBy";
        // A leftBy above 0 replaces whichever key was chosen above, "ModemManager" included.
        if (problem.leftBy > 0) key = program.empty() ? "LeftExclusive" : "LeftExclusiveBy";
        break;
    case PortOpenProblem::NotATerminal: key = "NotATerminal"; break;
    case PortOpenProblem::Unknown: return {};
    }
    std::string text = GetLangText("OnStartCom", key);
    // Places the text lacks are passed over, so all four values can be offered whatever the key.
    text = Fill(text, "group", problem.group);
    text = Fill(text, "program", program);
    text = Fill(text, "pid", std::to_string(problem.leftBy));
    return Fill(text, "path", problem.path);
}

std::string ExplainOpenFailure(int portNumber)
{
    const std::string path = PortPathForNumber(portNumber);
    if (path.empty()) return {};
    return OpenFailureText(DiagnosePortOpen(path, ProbePortOpen(path)));
}
