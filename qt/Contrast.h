// How well one colour reads on another, as the WCAG contrast ratio (1 to 21), and the text colour
// to use on a background the skin fixes.
#pragma once

#include <QColor>
#include <QPalette>

double RelativeLuminance(const QColor& color);
double ContrastRatio(const QColor& a, const QColor& b);
// Text reads well at this ratio and above.
constexpr double kReadableContrast = 4.5;
// `wanted` when it reads well on the background; otherwise (and when it is not given) black or
// white, whichever reads better there.
QColor ReadableOn(const QColor& background, const QColor& wanted = QColor());

// The palette with its disabled texts moved towards the enabled ones until they read on their
// backgrounds (a ratio of kDisabledContrast against the plain colour; styles draw faces a
// little lighter or darker than it): a port setting that is off while the port is open
// still tells which port it is. Everything else stays the palette's.
constexpr double kDisabledContrast = 4.5;
QPalette WithReadableDisabledText(QPalette palette);
