/*
 * Small float value types for 2D positions, extents and axis-aligned rectangles. A Rect stores
 * just a corner and a size; its edge getters derive the other values, and the containment and
 * overlap tests are built on those getters. Equality is exact throughout, with no tolerance for
 * rounding.
 */
#pragma once

#include <cmath>

namespace engine {

// A point or a vector in points.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // A zero `s` is not caught and gives infinite or NaN components.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root where lengths are only compared: (3, 4) gives 25 here and 5 from
    // length().
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when `o` lies counter-clockwise from this vector, negative when clockwise, 0 when
    // parallel: (1, 0) with (0, 1) gives 1.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    Vec2 getNormalized() const
    {
        const float l = length();
        // A zero vector has no direction, so it comes back as (0, 0) instead of being divided by
        // 0.
        return l > 0.f ? Vec2(x / l, y / l) : Vec2();
    }
    // Angle of the vector from the x axis, in radians counter-clockwise.
    float getAngle() const { return std::atan2(y, x); }
    // Shifts the pivot to the origin, turns counter-clockwise and shifts back. Turning (2, 1)
    // around (1, 1) by pi/2 gives d = (1, 0) and the result (1, 2).
    Vec2 rotateByAngle(const Vec2& pivot, float radians) const
    {
        const float c = std::cos(radians), s = std::sin(radians);
        const Vec2 d = *this - pivot;
        return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
    }
    // `t` is not clamped: 0 gives `a`, 1 gives `b`, and 1.5 lands half the distance beyond `b`.
    static Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
};

// A member operator cannot have the number on its left, so this free one covers `2.f * v`.
inline constexpr Vec2 operator*(float s, const Vec2& v)
{
    return v * s;
}

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }

    static const Size ZERO;
};

// An axis-aligned rectangle: origin is the lower-left corner.
struct Rect {
    Vec2 origin;
    // Expected not to be negative: with a negative width getMaxX() lies left of getMinX(), and
    // containsPoint() then rejects every point.
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    // Edges count as inside.
    constexpr bool containsPoint(const Vec2& p) const
    {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Rectangles that only touch along an edge intersect.
    constexpr bool intersectsRect(const Rect& r) const
    {
        // Two ranges are apart only when one ends before the other starts. For 0..5 and 5..9 the
        // test 5 < 5 is false, so they count as meeting.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // The overlap of both rectangles; an empty rectangle when they do not meet.
    Rect intersection(const Rect& r) const;
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const;
    constexpr bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    constexpr bool operator==(const Rect& r) const { return equals(r); }

    static const Rect ZERO;
};

}  // namespace engine
