// The window's own keys and the commands they send (WM_COMMAND): pages, read, write, help.
#pragma once

#include <vector>

#include "ui/WindowHost.h"

enum FrameCommand : UINT {
    CMD_NEXT_PAGE = 40001,  // Ctrl+Tab, Ctrl+PgDown
    CMD_PREVIOUS_PAGE,      // Ctrl+Shift+Tab, Ctrl+PgUp
    CMD_READ,               // Ctrl+R: as "Read" ("Load")
    CMD_WRITE,              // Ctrl+S: as "Write" ("Save")
    CMD_HELP,               // F1: the quick guide
};

const std::vector<AcceleratorUI>& FrameAccelerators();
