// Where the window opens: the place and size the user left it at (kept in config.ini), always
// within the screen's available area, so that its caption and buttons can be reached.
//
//   "120,80,1400,800" <-> RECT{120, 80, 1520, 880}      the "WindowGeometry" text
//   FitToWorkArea(rect, area)                           shrunk to the area, then moved into it
#pragma once

#include <optional>
#include <string>

#include "ui/Window.h"

// "x,y,width,height" in screen pixels.
std::string FormatGeometry(const RECT& rect);
// The rectangle of such a text; nothing for anything else (a size under 100 pixels, values far
// off any screen, junk).
std::optional<RECT> ParseGeometry(const std::string& text);

// The rectangle no larger than the area and moved into it.
RECT FitToWorkArea(RECT rect, const RECT& area);
// The rectangle moved into the area, its size kept; one larger than the area keeps its top left
// corner there, so that the caption stays reachable.
RECT MoveIntoWorkArea(RECT rect, const RECT& area);
// The rectangle of the size given, in the middle of the area.
RECT CentreInWorkArea(int width, int height, const RECT& area);
