/*
 * Defines the shared geometry constants and the two operations that combine a pair of rectangles
 * by comparing their edges.
 */
#include "engine/base/geometry.h"

#include <algorithm>

namespace engine {

// The constexpr constructors make these constant-initialised, so static initialisers elsewhere can
// rely on them.
const Vec2 Vec2::ZERO{0.f, 0.f};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.f, 0.f};
const Size Size::ZERO{0.f, 0.f};
const Rect Rect::ZERO{0.f, 0.f, 0.f, 0.f};

Rect Rect::intersection(const Rect& r) const
{
    // Without this test, rectangles that lie apart would produce a negative width or height below.
    if (!intersectsRect(r)) return Rect::ZERO;
    const float minX = std::max(getMinX(), r.getMinX());
    const float minY = std::max(getMinY(), r.getMinY());
    const float maxX = std::min(getMaxX(), r.getMaxX());
    const float maxY = std::min(getMaxY(), r.getMaxY());
    // Ranges 0..10 and 6..15 share 6..10, so the width is 4; touching edges give 0.
    return {minX, minY, maxX - minX, maxY - minY};
}

// Empty rectangles are not skipped: a union with Rect::ZERO stretches to include the point (0, 0).
Rect Rect::unionWithRect(const Rect& r) const
{
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
