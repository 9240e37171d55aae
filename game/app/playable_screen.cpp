/*
 * Tests a pixel size against the header's limits and words those same constants as text, so check
 * and message stay in step.
 */
#include "game/app/playable_screen.h"

bool PlayableScreen::fits(int width, int height)
{
    if (width < kMinWidth || height < kMinHeight || width > kMaxSide || height > kMaxSide) return false;
    // Compared as products: the sides are far too small for these to overflow.
    const long long w = width, h = height;
    // Cross-multiplying avoids rounding and keeps both end ratios allowed: 300x800 gives 2400 >=
    // 2400 and passes, 299x800 gives 2392 and fails.
    return w * kNarrowestHeight >= h * kNarrowestWidth && w * kWidestHeight <= h * kWidestWidth;
}

std::string PlayableScreen::limits()
{
    const auto ratio = [](int w, int h) { return std::to_string(w) + ":" + std::to_string(h); };
    return std::to_string(kMinWidth) + "x" + std::to_string(kMinHeight) + " to " + std::to_string(kMaxSide) +
           "x" + std::to_string(kMaxSide) + ", width:height from " +
           ratio(kNarrowestWidth, kNarrowestHeight) + " to " + ratio(kWidestWidth, kWidestHeight);
}
