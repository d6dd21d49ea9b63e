// What the group operations work on; the frame fills it in.
#pragma once

#include <functional>

#include "form/TabTable.h"
#include "params/ParameterTable.h"
#include "ui/PaintManager.h"

struct GroupContext {
    CPaintManagerUI& pm;
    CParameterTable& table;
    TabTable& tabs;
    // Queues layout rule `rule` to run later on the main thread (never runs it at once).
    std::function<void(int rule)> requestRule{};
};
