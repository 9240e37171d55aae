/*
 * Records the path of a moving point and turns it into a ribbon of triangles. The position setters
 * just store the tracked point; update then works in a fixed order: fade the whole ribbon, age and
 * compact the points, append the tracked point if it has moved far enough, refresh the edges and
 * texture coordinates. The arrays are parallel and run from the oldest point to the newest, with
 * point i owning entries 2i and 2i + 1 of the vertex, colour and texture coordinate arrays.
 * Entries past pointCount are leftovers.
 */
#include "game/gameplay/custom_motion_streak.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace {

constexpr float kUpdatesPerSecond = 60.f;
constexpr float kDestroySteps = 6.f;
// A sharp turn would push the mitred corner far out; never more than twice the half width.
constexpr float kMaxMiter = 2.f;

// A quarter turn counter-clockwise: (1, 0) becomes (0, 1).
engine::Vec2 leftNormal(const engine::Vec2& direction)
{
    return engine::Vec2(-direction.y, direction.x);
}

}  // namespace

CustomMotionStreak* CustomMotionStreak::create(float fade, float minSeg, float stroke,
                                               const engine::Color3B& color, engine::Texture2D* texture)
{
    auto* streak = new CustomMotionStreak();
    if (!streak->initWithFade(fade, minSeg, stroke, color, texture)) {
        delete streak;
        return nullptr;
    }
    streak->autorelease();
    return streak;
}

CustomMotionStreak* CustomMotionStreak::create(float fade, float minSeg, float stroke,
                                               const engine::Color3B& color, const std::string& imagePath)
{
    return create(fade, minSeg, stroke, color, engine::TextureCache::getInstance().addImage(imagePath));
}

bool CustomMotionStreak::initWithFade(float fade, float minSeg, float newStroke, const engine::Color3B& color,
                                      engine::Texture2D* newTexture)
{
    // Written as a negation so that a NaN fade is refused too.
    if (!engine::Node::init() || !(fade > 0.f)) return false;
    // The base call places the node itself, which the override does not do. Vertices are built
    // from tracked positions, so a node offset would shift the ribbon off its path.
    engine::Node::setPosition(engine::Vec2::ZERO);
    setAnchorPoint(engine::Vec2::ZERO);
    setIgnoreAnchorPointForPosition(true);
    tracked = engine::Vec2::ZERO;
    started = false;
    stroke = newStroke;
    fastMode = true;
    pointCount = 0;
    texCoordsBuiltFor = 0;
    if (minSeg == -1.f) minSeg = stroke / 5.f;
    minSegSquared = minSeg * minSeg;
    fadeDelta = 1.f / fade;
    // A fade of 0.5 gives 32 slots: 30 updates of life at 60 a second, plus 2. If updates come
    // faster the slots can run out, and no point is added until an old one expires.
    maxPoints = static_cast<int>(fade * kUpdatesPerSecond) + 2;
    life.assign(maxPoints, 0.f);
    points.assign(maxPoints, engine::Vec2());
    vertices.assign(maxPoints * 2, engine::Vec2());
    texCoords.assign(maxPoints * 2, engine::Vec2());
    colors.assign(maxPoints * 2, engine::Color4B());
    blendFunc = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    texture = newTexture;
    setColor(color);
    scheduleUpdate();
    return true;
}

void CustomMotionStreak::reset()
{
    // The started flag stays set, so the next update begins again at the tracked point. Texture
    // coordinates depend on the count alone and need no reset.
    pointCount = 0;
}

void CustomMotionStreak::tintWithColor(const engine::Color3B& color)
{
    setColor(color);
    // Existing vertices hold their own copy of the colour; setColor reaches just the points added
    // later.
    for (int i = 0; i < pointCount * 2; ++i) {
        colors[i] = engine::Color4B(color, colors[i].a);
    }
}

void CustomMotionStreak::setTimeToDestroy(float seconds, const std::function<void()>& callback)
{
    destroyCallback = callback;
    opacity = 255.f;
    // Taken off once per update, whatever dt is: 1 second gives a step of 6, so opacity drops
    // below 0 on the 43rd update (255 - 43 * 6 = -3).
    opacityStep = kDestroySteps / seconds;
}

void CustomMotionStreak::setPosition(const engine::Vec2& position)
{
    started = true;
    tracked = position;
}

void CustomMotionStreak::setPosition(float x, float y)
{
    setPosition(engine::Vec2(x, y));
}

void CustomMotionStreak::getPosition(float* x, float* y) const
{
    if (x) *x = tracked.x;
    if (y) *y = tracked.y;
}

void CustomMotionStreak::setPositionX(float x)
{
    setPosition(engine::Vec2(x, tracked.y));
}

void CustomMotionStreak::setPositionY(float y)
{
    setPosition(engine::Vec2(tracked.x, y));
}

std::uint8_t CustomMotionStreak::getOpacity() const
{
    // A fade can take opacity below 0, and converting an out-of-range float to an integer is
    // undefined, hence the clamp.
    return static_cast<std::uint8_t>(std::clamp(opacity, 0.f, 255.f));
}

std::uint8_t CustomMotionStreak::alphaFor(float pointLife) const
{
    return static_cast<std::uint8_t>(std::clamp(pointLife * opacity, 0.f, 255.f));
}

void CustomMotionStreak::update(float dt)
{
    // Until a position is set there is nothing to follow. This also holds back a fade and its
    // callback.
    if (!started) return;

    opacity -= opacityStep;
    if (opacity < 0.f && destroyCallback) {
        // Once only: whatever the callback does, it must not hear of it again.
        const std::function<void()> callback = std::move(destroyCallback);
        destroyCallback = nullptr;
        callback();
        // No member is touched after the call, which matters if the callback releases the streak.
        return;
    }

    // Age every point, dropping the spent ones and closing the gaps in order.
    const float lost = dt * fadeDelta;
    int kept = 0;
    // Writing in place works because kept never passes i: with 5 points and the first 2 spent,
    // points 2 to 4 move to 0 to 2. Vertices move along because fast mode does not rebuild them.
    for (int i = 0; i < pointCount; ++i) {
        life[i] -= lost;
        if (life[i] <= 0.f) continue;
        if (kept != i) {
            life[kept] = life[i];
            points[kept] = points[i];
            vertices[kept * 2] = vertices[i * 2];
            vertices[kept * 2 + 1] = vertices[i * 2 + 1];
            colors[kept * 2] = colors[i * 2];
            colors[kept * 2 + 1] = colors[i * 2 + 1];
        }
        colors[kept * 2].a = colors[kept * 2 + 1].a = alphaFor(life[kept]);
        ++kept;
    }
    pointCount = kept;

    if (pointCount < maxPoints) {
        bool append = pointCount == 0;
        if (!append) {
            // With a stroke of 20 and the default spacing of 4, the tracked point must be 4 from
            // the last point (16 squared) and about 5.7 from the one before it (32 squared), so
            // doubling back does not pile up points.
            const bool farFromLast = (points[pointCount - 1] - tracked).lengthSquared() >= minSegSquared;
            const bool farFromOneBefore =
                pointCount < 2 || (points[pointCount - 2] - tracked).lengthSquared() >= minSegSquared * 2.f;
            append = farFromLast && farFromOneBefore;
        }
        if (append) appendPoint();
    }

    if (!fastMode) buildRibbon(0, pointCount);

    if (pointCount > 0 && pointCount != texCoordsBuiltFor) {
        // The picture is spread over the current points, oldest at 0: four points get 0, 0.25, 0.5
        // and 0.75. A change in the count therefore shifts every coordinate.
        const float step = 1.f / static_cast<float>(pointCount);
        for (int j = 0; j < pointCount; ++j) {
            texCoords[j * 2] = engine::Vec2(0.f, step * static_cast<float>(j));
            texCoords[j * 2 + 1] = engine::Vec2(1.f, step * static_cast<float>(j));
        }
        texCoordsBuiltFor = pointCount;
    }
}

void CustomMotionStreak::appendPoint()
{
    // The caller has checked that a slot is free; writing at maxPoints would run past the arrays.
    const int i = pointCount;
    points[i] = tracked;
    life[i] = 1.f;
    const engine::Color4B color(getDisplayedColor(), getOpacity());
    colors[i * 2] = colors[i * 2 + 1] = color;
    ++pointCount;
    if (fastMode && i > 0) {
        // The new end, and the point before it, which has just become a joint.
        buildRibbon(i - 1, 2);
    }
}

void CustomMotionStreak::buildRibbon(int first, int count)
{
    const float half = stroke * 0.5f;
    const int last = pointCount - 1;
    for (int i = first; i < first + count && i <= last; ++i) {
        engine::Vec2 normal;
        // A lone point has no direction, so both its edges fall on the point itself. Its vertices
        // are worked out again when a second point arrives.
        if (last == 0) {
            normal = engine::Vec2();
        } else if (i == 0) {
            normal = leftNormal((points[1] - points[0]).getNormalized());
        } else if (i == last) {
            normal = leftNormal((points[i] - points[i - 1]).getNormalized());
        } else {
            // A joint: the edges meet along the bisector, pushed out to keep the width.
            const engine::Vec2 in = (points[i] - points[i - 1]).getNormalized();
            const engine::Vec2 out = (points[i + 1] - points[i]).getNormalized();
            engine::Vec2 tangent = (in + out).getNormalized();
            // An exact reversal makes the two directions cancel out, leaving no bisector to use.
            if (tangent == engine::Vec2()) tangent = in;
            normal = leftNormal(tangent);
            // The cosine of half the turn. For a right angle it is 0.707, so the corner moves out
            // by 1.414; at a 120-degree turn it is 0.5 and the limit of 2 is reached.
            const float along = normal.dot(leftNormal(in));
            normal = normal * std::min(kMaxMiter, along > 0.f ? 1.f / along : kMaxMiter);
        }
        vertices[i * 2] = points[i] + normal * half;
        vertices[i * 2 + 1] = points[i] - normal * half;
    }
}

void CustomMotionStreak::draw(engine::Renderer& renderer, const engine::AffineTransform& transform,
                              std::uint32_t /*flags*/)
{
    if (pointCount < 2 || !texture) return;
    // The ribbon joins the shared batch as triangles: a packed tail picture lies on the
    // same atlas page as the balls, so trails need no draw call of their own.
    const std::size_t count = static_cast<std::size_t>(pointCount) * 2;
    ribbon.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        ribbon[i].position = vertices[i];
        ribbon[i].color = colors[i];
        ribbon[i].texCoord = texture->getTexCoord(texCoords[i].x, texCoords[i].y);
    }
    ribbonIndices.clear();
    // Each pair of neighbouring points makes a quad of two triangles sharing the edge 1-2. Three
    // points give 6 vertices, so i takes 0 and 2 and 12 indices result.
    for (std::size_t i = 0; i + 2 < count; i += 2) {
        for (std::uint16_t k : {0, 1, 2, 1, 3, 2}) ribbonIndices.push_back(static_cast<std::uint16_t>(i + k));
    }
    engine::Material material;
    material.texture = texture->getName();
    material.program = engine::program::kTextureColor;
    material.blend = blendFunc;
    renderer.addTriangles(ribbon.data(), ribbon.size(), ribbonIndices.data(), ribbonIndices.size(), transform,
                          material, getGlobalZOrder());
}
