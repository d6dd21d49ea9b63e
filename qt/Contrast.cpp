/*
 * Measures how well two colours read on each other and picks colours that do. RelativeLuminance
 * weighs the linearised channels and ContrastRatio compares two such luminances. ReadableOn and
 * WithReadableDisabledText both test against that ratio: one falls back to black or white, the
 * other blends in steps.
 */
#include "qt/Contrast.h"

#include <cmath>

namespace {

// Undoes the sRGB curve for a channel from 0 to 1: 0.5 becomes about 0.214.
double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& background, const QColor& wanted)
{
    if (wanted.isValid() && ContrastRatio(wanted, background) >= kReadableContrast) return wanted;
    const QColor black(Qt::black), white(Qt::white);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

QPalette WithReadableDisabledText(QPalette palette)
{
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
    };
    for (const auto& [textRole, backRole] : pairs) {
        const QColor off = palette.color(QPalette::Disabled, textRole);
        const QColor on = palette.color(QPalette::Active, textRole);
        const QColor back = palette.color(QPalette::Disabled, backRole);
        QColor shown = off;
        // Each step blends anew from the original disabled colour, 5 % further towards the active
        // one: step 5 is a quarter of the way. Step 20 is the active colour itself, and the loop
        // ends there even if the ratio is still too low.
        for (int step = 1; step <= 20 && ContrastRatio(shown, back) < kDisabledContrast; ++step) {
            const double t = step / 20.0;
            shown = QColor::fromRgbF(static_cast<float>(off.redF() * (1 - t) + on.redF() * t),
                                     static_cast<float>(off.greenF() * (1 - t) + on.greenF() * t),
                                     static_cast<float>(off.blueF() * (1 - t) + on.blueF() * t));
        }
        palette.setColor(QPalette::Disabled, textRole, shown);
    }
    return palette;
}
