// Builds a control tree from a skin XML file (see docs/skin-format.md).
#pragma once

#include <string>

#include "ui/Controls.h"

// Creates the controls of element classes the builder does not know itself.
class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    // A new control for that element class, or nullptr when the class means nothing here.
    virtual CControlUI* CreateControl(const std::string& className) = 0;
};

class CDialogBuilder {
public:
    // Loads the file (relative to the resource path, or absolute) and builds its tree. The
    // caller owns the root. A file that cannot be read (missing, not a regular file, over
    // 4 MiB) or parsed yields nullptr and a line on stderr naming the file and where it broke;
    // an element whose class nobody knows is left out with a line on stderr. With a manager,
    // the Window root's size and caption go to it.
    CControlUI* Create(const std::string& file, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr);
    // Why the last Create gave nullptr: "file:line:column: what" for a file that did not parse,
    // "file: what" for one that could not be read. Empty after a build that gave a tree.
    const std::string& GetLastError() const { return m_error; }

private:
    void Fail(const std::string& what);

    std::string m_error;
};
