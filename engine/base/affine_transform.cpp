/*
 * Computes the longer operations of a transform whose translation is added last: boxing a mapped
 * rectangle, composing and inverting.
 */
#include "engine/base/affine_transform.h"

#include <algorithm>

namespace engine {

Rect AffineTransform::apply(const Rect& r) const
{
    // Rotation or a negative scale can change which corner is outermost, so all four are mapped
    // before the box is taken.
    const Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                       apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const
{
    return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
            c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::invert() const
{
    const float det = a * d - b * c;
    // Scaling x by 0 gives a zero determinant, and identity then stands in for the inverse.
    if (det == 0.f) return identity();
    const float inv = 1.f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace engine
