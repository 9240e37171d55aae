/*
 * Draws part of a sprite as triangles that are rebuilt on each draw. The setters only store their
 * values, clamped where a range applies, so a change shows at the next draw without a dirty flag.
 * updateGeometry works in the sprite's unit square, for a bar or a radial fan, and addPoint turns
 * each unit point into a vertex with the sprite's size, texture coordinates and colour. The sprite
 * is not visited here; it lends its quad, size and material.
 */
#include "engine/scene/progress_timer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/renderer.h"
#include "engine/scene/sprite.h"

namespace engine {

namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

// The product is formed in int, so it can't overflow, and the division truncates: 200 by 128 gives
// 25600 / 255 = 100. Scaling by 255 changes nothing.
std::uint8_t scaled(std::uint8_t value, std::uint8_t by)
{
    return static_cast<std::uint8_t>(value * by / 255);
}

// Angle of `d` measured clockwise from straight up, in [0, 2 pi).
float clockwiseFromUp(const Vec2& d)
{
    // Passing x before y measures from up instead of from the right: (0, 1) gives 0, (1, 0) gives
    // pi/2, and (-1, 0) gives -pi/2, which the next line lifts to 3 pi/2.
    float angle = std::atan2(d.x, d.y);
    if (angle < 0.f) angle += kTwoPi;
    return angle;
}

// Where a ray from `from` (inside the unit square) in direction `d` leaves the square.
Vec2 exitPoint(const Vec2& from, const Vec2& d)
{
    // t ends as the shortest way to a side the ray heads for: from (0.5, 0.5) along (1, 0) it is
    // 0.5, giving (1, 0.5). The 1e-6 thresholds skip an axis with almost no movement, such as the
    // rounding left in the sine of a full turn.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1.f - from.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -from.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.f - from.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -from.y / d.y);
    // With no side met, d is about zero and the start point itself is returned.
    if (t > 1e8f) t = 0.f;
    return Vec2(std::clamp(from.x + d.x * t, 0.f, 1.f), std::clamp(from.y + d.y * t, 0.f, 1.f));
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    auto* timer = new ProgressTimer();
    timer->init();
    timer->setAnchorPoint(Vec2(0.5f, 0.5f));
    timer->setSprite(sprite);
    timer->autorelease();
    return timer;
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    // The content size is taken only here, so call this again if the sprite's size changes. A null
    // sprite gives an empty size.
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setType(Type type)
{
    type_ = type;
}

void ProgressTimer::setPercentage(float percentage)
{
    percentage_ = std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint)
{
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate)
{
    barChangeRate_ = Vec2(std::clamp(rate.x, 0.f, 1.f), std::clamp(rate.y, 0.f, 1.f));
}

void ProgressTimer::setReverseDirection(bool reverse)
{
    reverse_ = reverse;
}

// Nothing to refresh, since addPoint reads the displayed colour and opacity at every draw.
void ProgressTimer::updateColor() {}

void ProgressTimer::addPoint(const Vec2& unit)
{
    const Quad& quad = sprite_->getQuad();
    const Size& size = sprite_->getContentSize();
    Vertex vertex;
    vertex.position = Vec2(unit.x * size.width, unit.y * size.height);
    vertex.texCoord = sprite_->getTexCoordAt(unit.x, unit.y);
    // The sprite's own colour and opacity, times the timer's.
    Color4B color = quad.bl.color;
    // The bottom-left corner's colour serves for every point. Opacity enters r, g and b only when
    // the sprite premultiplies.
    const std::uint8_t opacity = displayedOpacity_;
    color.r = scaled(scaled(color.r, displayedColor_.r), sprite_->isOpacityModifyRGB() ? opacity : 255);
    color.g = scaled(scaled(color.g, displayedColor_.g), sprite_->isOpacityModifyRGB() ? opacity : 255);
    color.b = scaled(scaled(color.b, displayedColor_.b), sprite_->isOpacityModifyRGB() ? opacity : 255);
    color.a = scaled(color.a, opacity);
    vertex.color = color;
    vertices_.push_back(vertex);
}

void ProgressTimer::updateGeometry()
{
    vertices_.clear();
    indices_.clear();
    // The emptied index list makes draw stop early, and past this line addPoint can rely on a
    // sprite being set.
    if (!sprite_ || percentage_ <= 0.f) return;
    const float alpha = percentage_ / 100.f;

    if (type_ == Type::BAR) {
        // The bar spans alpha of each changing axis about the midpoint, pushed back inside.
        Vec2 mid = midpoint_;
        if (reverse_) {
            if (barChangeRate_.x > 0.f) mid.x = 1.f - mid.x;
            if (barChangeRate_.y > 0.f) mid.y = 1.f - mid.y;
        }
        // An axis with rate 0 gets half = 0.5 and so spans the whole texture; rate 1 gives alpha /
        // 2. At 25% with rate (1, 0) and midpoint x 0, x runs from -0.125 to 0.125, then slides to
        // 0 to 0.25.
        const Vec2 half((1.f - barChangeRate_.x + alpha * barChangeRate_.x) * 0.5f,
                        (1.f - barChangeRate_.y + alpha * barChangeRate_.y) * 0.5f);
        Vec2 lo(mid.x - half.x, mid.y - half.y), hi(mid.x + half.x, mid.y + half.y);
        // A bar grown from a midpoint near an edge slides inside the texture rather than being cut.
        const auto slideInside = [](float& low, float& high) {
            if (low < 0.f) {
                high -= low;
                low = 0.f;
            }
            if (high > 1.f) {
                low -= high - 1.f;
                high = 1.f;
            }
        };
        slideInside(lo.x, hi.x);
        slideInside(lo.y, hi.y);
        addPoint(Vec2(lo.x, lo.y));
        addPoint(Vec2(hi.x, lo.y));
        addPoint(Vec2(lo.x, hi.y));
        addPoint(Vec2(hi.x, hi.y));
        indices_ = {0, 1, 2, 1, 3, 2};
        return;
    }

    // Radial: a fan about the midpoint from twelve o'clock through every corner the sweep
    // passes to where it ends. Reversed, the same with x mirrored.
    const float sweep = kTwoPi * alpha;
    const float mirror = reverse_ ? -1.f : 1.f;
    const Vec2 m = midpoint_;
    const auto pointAt = [&](float angle) {
        return exitPoint(m, Vec2(mirror * std::sin(angle), std::cos(angle)));
    };
    struct Corner {
        float angle;
        Vec2 point;
    };
    std::vector<Corner> corners;
    for (const Vec2& c : {Vec2(0.f, 0.f), Vec2(1.f, 0.f), Vec2(0.f, 1.f), Vec2(1.f, 1.f)}) {
        // Mirroring the offset measures the corners in the same sense as the sweep, so one sort
        // order serves both directions.
        const Vec2 d(mirror * (c.x - m.x), c.y - m.y);
        // A midpoint lying on this corner has no direction to it, and the corner adds no area.
        if (d.x == 0.f && d.y == 0.f) continue;
        corners.push_back(Corner{clockwiseFromUp(d), c});
    }
    std::sort(corners.begin(), corners.end(),
              [](const Corner& a, const Corner& b) { return a.angle < b.angle; });

    addPoint(m);
    addPoint(pointAt(0.f));
    // Both comparisons are strict because the points at angle 0 and at the sweep's end are added
    // separately. At 25% from the centre the fan is (0.5, 0.5), (0.5, 1), (1, 1), (1, 0.5), which
    // makes two triangles.
    for (const Corner& corner : corners)
        if (corner.angle > 0.f && corner.angle < sweep) addPoint(corner.point);
    addPoint(pointAt(sweep));
    for (std::size_t i = 1; i + 1 < vertices_.size(); ++i) {
        indices_.push_back(0);
        indices_.push_back(static_cast<std::uint16_t>(i));
        indices_.push_back(static_cast<std::uint16_t>(i + 1));
    }
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t /*flags*/)
{
    updateGeometry();
    if (indices_.empty()) return;
    renderer.addTriangles(vertices_.data(), vertices_.size(), indices_.data(), indices_.size(), transform,
                          sprite_->getMaterial(), getGlobalZOrder());
}

}  // namespace engine
