#include "qt/FormScale.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// The design font's line and the width of a sample of the skin's words in it.
constexpr double kDesignLineHeight = 14.0;
constexpr double kDesignSampleWidth = 221.0;
const char* const kSample = "Baud rate Factory reset 0123456789";
constexpr double kSteps = 25.0;

}  // namespace

double FormScale(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const double grown = std::max(metrics.height() / kDesignLineHeight,
                                  metrics.horizontalAdvance(QString::fromLatin1(kSample)) / kDesignSampleWidth);
    // Up to the next step; the design font itself measures a hair under 1.
    return std::max(1.0, std::ceil(grown * kSteps - 0.05) / kSteps);
}

int ScaledPx(int skinPx, double scale)
{
    return static_cast<int>(std::lround(skinPx * scale));
}

int SkinPx(int screenPx, double scale)
{
    return scale > 0 ? static_cast<int>(std::lround(screenPx / scale)) : screenPx;
}
