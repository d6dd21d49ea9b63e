// Builds a control tree from a skin XML file (see docs/skin-format.md).
#pragma once

#include <cstddef>
#include <string>

#include "ui/Controls.h"

// How many more controls one form may create. Its skin file and every page file it pulls in
// draw on one budget, so that a small skin cannot take unbounded memory; a real form has about
// 1 100 controls.
struct SkinBudget {
    static constexpr std::size_t kMaxControls = 20000;
    static constexpr std::size_t kMaxMessages = 50;
    std::size_t controlsLeft = kMaxControls;
    std::size_t messagesLeft = kMaxMessages;  // lines on stderr, so that such a skin cannot flood it
    std::string exhausted;                    // where the controls ran out, once they have

    // "skin: <what>" on stderr while messages are left.
    void Say(const std::string& what);
};

// Creates the controls of element classes the builder does not know itself.
class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    // A new control for that element class, or nullptr when the class means nothing here.
    virtual CControlUI* CreateControl(const std::string& className) = 0;
    // The budget the controls it creates draw on, shared with the file that asks for them.
    virtual SkinBudget* Budget() { return nullptr; }
};

class CDialogBuilder {
public:
    // Loads the file (relative to the resource path, or absolute) and builds its tree. The
    // caller owns the root. A file that cannot be read (missing, not a regular file, over
    // 4 MiB) or parsed yields nullptr and a line on stderr naming the file and where it broke;
    // an element whose class nobody knows is left out with a line on stderr. With a manager,
    // the Window root's size and caption go to it. The controls are drawn from the budget
    // given, else the callback's, else one of this build's own; a build that runs out of it
    // yields nullptr.
    CControlUI* Create(const std::string& file, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, SkinBudget* budget = nullptr);
    // Why the last Create gave nullptr: "file:line:column: what" for a file that did not parse,
    // "file: what" for one that could not be read. Empty after a build that gave a tree.
    const std::string& GetLastError() const { return m_error; }

private:
    void Fail(const std::string& what, SkinBudget& budget);

    std::string m_error;
};
