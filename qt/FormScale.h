// How much larger than its skin the form is drawn. The skin's pixel sizes are the design at the
// font it was made for (DejaVu Sans 9 pt at 96 dpi); with a larger font every size grows by as
// much as the text grew, so that no label is cut:
//
//   FormScale(font)         1.0 at the design font, 1.28 at 1.25 times its size, never below 1
//   ScaledPx(25, 1.28)      32
//
// The scale goes in steps of 1/25: a 25-px row is a whole number of pixels, and a box of 35 + 25 n
// holds its n rows exactly (the box spends 35 of its own, its rows 25 each).
#pragma once

class QFont;

double FormScale(const QFont& font);
int ScaledPx(int skinPx, double scale);
// Back from the screen to the skin (a width the user dragged).
int SkinPx(int screenPx, double scale);
