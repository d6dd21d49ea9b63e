// The tab header strip "HorizontalLayoutUI6": which headers show, and scrolling them.
#pragma once

#include "form/TabTable.h"
#include "ui/PaintManager.h"

enum TabStripMode {
    TABSTRIP_RESET = 0,         // headers of available tabs shown, first one made current
    TABSTRIP_SCROLL_LEFT = 1,   // reveal one hidden header on the left
    TABSTRIP_SCROLL_RIGHT = 2,  // hide headers on the left until the next one on the right fits
};

// Missing controls (strip, header, option, "switch") are passed over; other modes do nothing.
void RefreshTabStrip(CPaintManagerUI& pm, TabTable& tabs, int mode);

// Ctrl+Tab (step 1) and Ctrl+Shift+Tab (step -1): the next offered page after the current one,
// round the end, as the user would choose it: its header scrolled into the strip as the arrows
// do, then its option checked by the user ("selectchanged"). False when no other page is offered.
bool TurnPage(CPaintManagerUI& pm, TabTable& tabs, int step);

// Makes the offered page current as the program does (no notification): its header scrolled
// into the strip, its option checked and the page shown. False when the page is not offered.
bool ShowPage(CPaintManagerUI& pm, TabTable& tabs, int index);
