/*
 * Converts a window rectangle to its stored text and back, and fits rectangles into a screen area.
 * Parsing yields a rectangle only when the whole text is well formed and in range. Centring passes
 * through the fitting, which shrinks before it moves, so both end in the same clamp.
 */
#include "app/WindowPlacement.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// Further out than any screen arrangement reaches: a stored value beyond it is junk.
constexpr int kFarOff = 100000;
constexpr int kSmallest = 100;

}  // namespace

std::string FormatGeometry(const RECT& rect)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", rect.left, rect.top, rect.Width(), rect.Height());
    return text;
}

std::optional<RECT> ParseGeometry(const std::string& text)
{
    int v[4] = {};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        while (p < end && *p == ' ') ++p;
        // from_chars accepts a minus sign but no leading space, hence the skipping before it; a
        // number too large for int also ends here.
        const auto [next, ec] = std::from_chars(p, end, v[i]);
        if (ec != std::errc()) return std::nullopt;
        p = next;
        while (p < end && *p == ' ') ++p;
        if (i < 3) {
            if (p == end || *p != ',') return std::nullopt;
            ++p;
        }
    }
    if (p != end) return std::nullopt;
    // Checked before the additions below, which therefore stay within 200000 and cannot overflow.
    const auto inRange = [](int value, int low) { return value >= low && value <= kFarOff; };
    if (!inRange(v[0], -kFarOff) || !inRange(v[1], -kFarOff) || !inRange(v[2], kSmallest) || !inRange(v[3], kSmallest))
        return std::nullopt;
    return RECT{v[0], v[1], v[0] + v[2], v[1] + v[3]};
}

RECT FitToWorkArea(RECT rect, const RECT& area)
{
    rect.right = rect.left + std::min(rect.Width(), area.Width());
    rect.bottom = rect.top + std::min(rect.Height(), area.Height());
    return MoveIntoWorkArea(rect, area);
}

RECT MoveIntoWorkArea(RECT rect, const RECT& area)
{
    const int width = rect.Width();
    const int height = rect.Height();
    // The max comes last so the top left corner wins: width 1400 in an area 0 to 1000 gives
    // min(50, -400), then 0.
    const int left = std::max(area.left, std::min(rect.left, area.right - width));
    const int top = std::max(area.top, std::min(rect.top, area.bottom - height));
    return RECT{left, top, left + width, top + height};
}

RECT CentreInWorkArea(int width, int height, const RECT& area)
{
    const RECT centred{area.left + (area.Width() - width) / 2, area.top + (area.Height() - height) / 2, 0, 0};
    return FitToWorkArea(RECT{centred.left, centred.top, centred.left + width, centred.top + height}, area);
}
