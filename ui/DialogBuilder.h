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
    // caller owns the root. A file that cannot be read or parsed yields nullptr and a line on
    // stderr naming the file and where it broke; an element whose class nobody knows is left
    // out with a line on stderr. With a manager, the Window root's size and caption go to it.
    CControlUI* Create(const std::string& file, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr);
};
