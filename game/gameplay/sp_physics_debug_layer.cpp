/*
 * Turns Box2D's debug drawing into batched coloured triangles. On each draw the layer hands its
 * drawer the renderer and transform, lets the world call back with shapes in metres, and closes
 * the batch. The callbacks come down to `fill` and `line`, which scale to points and append to two
 * shared vectors; `flush` sends these and empties them. The drawer may only be called between
 * `begin` and `end`, since outside them it has no renderer to send to.
 */
#include "game/gameplay/sp_physics_debug_layer.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/renderer.h"
#include "game/gameplay/sp_physics_layer.h"

namespace {

constexpr int kCircleSegments = 16;
constexpr float kAxisLength = 0.4f;  // metres
constexpr float kFillShade = 0.5f;
// Indices are 16-bit: a batch is sent before it would outgrow them.
constexpr std::size_t kMaxBatchVertices = 65535;

// Alpha is multiplied into the colour to suit the premultiplied blend that `flush` sets. A solid
// fill halves the colour and then uses alpha 0.5, so a full channel of 1 ends as 0.25, stored as
// 64, with alpha 128.
engine::Color4B premultiplied(const b2Color& c, float alpha)
{
    auto channel = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(v, 0.f), 1.f) * 255.f));
    };
    return engine::Color4B(channel(c.r * alpha), channel(c.g * alpha), channel(c.b * alpha), channel(alpha));
}

}  // namespace

// Box2D's debug callbacks turned into coloured triangles for the renderer.
class SPPhysicsDebugLayer::Drawer : public b2Draw {
public:
    void begin(engine::Renderer& target, const engine::AffineTransform& toWorld)
    {
        renderer = &target;
        transform = toWorld;
    }
    void end()
    {
        // Sends the last, partly filled batch; without this the shapes since the last flush would
        // be missing from the frame.
        flush();
        renderer = nullptr;
    }

    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override
    {
        outline(vertices, count, premultiplied(color, 1.f));
    }
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override
    {
        fill(vertices, count,
             premultiplied(b2Color(color.r * kFillShade, color.g * kFillShade, color.b * kFillShade),
                           kFillShade));
        outline(vertices, count, premultiplied(color, 1.f));
    }
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override
    {
        b2Vec2 ring[kCircleSegments];
        circle(center, radius, ring);
        outline(ring, kCircleSegments, premultiplied(color, 1.f));
    }
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                         const b2Color& color) override
    {
        b2Vec2 ring[kCircleSegments];
        circle(center, radius, ring);
        DrawSolidPolygon(ring, kCircleSegments, color);
        // The axis is a unit vector, so this radius shows how far the body has turned.
        DrawSegment(center, center + radius * axis, color);
    }
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override
    {
        line(p1, p2, premultiplied(color, 1.f));
    }
    void DrawTransform(const b2Transform& xf) override
    {
        line(xf.p, xf.p + kAxisLength * xf.q.GetXAxis(), premultiplied(b2Color(1.f, 0.f, 0.f), 1.f));
        line(xf.p, xf.p + kAxisLength * xf.q.GetYAxis(), premultiplied(b2Color(0.f, 1.f, 0.f), 1.f));
    }
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override
    {
        // The size is in points, but `fill` expects metres: 4 points at 32 a metre give a half
        // side of 0.0625.
        const float half = 0.5f * size / SPPhysicsLayer::PTM_RATIO;
        const b2Vec2 square[4] = {{p.x - half, p.y - half},
                                  {p.x + half, p.y - half},
                                  {p.x + half, p.y + half},
                                  {p.x - half, p.y + half}};
        fill(square, 4, premultiplied(color, 1.f));
    }

private:
    static void circle(const b2Vec2& center, float radius, b2Vec2* ring)
    {
        for (int i = 0; i < kCircleSegments; ++i) {
            // 16 steps of 22.5 degrees; the last point stops short of the first, and `outline`
            // closes the gap.
            const float angle = 2.f * b2_pi * static_cast<float>(i) / kCircleSegments;
            ring[i] = center + radius * b2Vec2(std::cos(angle), std::sin(angle));
        }
    }

    static engine::Vec2 toPoints(const b2Vec2& v)
    {
        return engine::Vec2(v.x * SPPhysicsLayer::PTM_RATIO, v.y * SPPhysicsLayer::PTM_RATIO);
    }

    void room(std::size_t count)
    {
        // Called before a shape's first vertex, with its whole count. A flush in the middle would
        // restart the numbering and leave the shape's indices pointing at vertices already sent.
        if (vertices.size() + count > kMaxBatchVertices) flush();
    }

    std::uint16_t vertex(const engine::Vec2& position, const engine::Color4B& color)
    {
        vertices.push_back(engine::Vertex{position, color, engine::Vec2()});
        // The index counts within the current batch only and is stale after a flush.
        return static_cast<std::uint16_t>(vertices.size() - 1);
    }

    // A convex fan, as Box2D's polygons and our circles are.
    void fill(const b2Vec2* points, int32 count, const engine::Color4B& color)
    {
        if (count < 3) return;
        room(static_cast<std::size_t>(count));
        const std::uint16_t first = vertex(toPoints(points[0]), color);
        for (int32 i = 1; i < count; ++i) vertex(toPoints(points[i]), color);
        // The triangles share the first point: 5 points give 0-1-2, 0-2-3 and 0-3-4.
        for (int32 i = 1; i + 1 < count; ++i) {
            indices.push_back(first);
            indices.push_back(static_cast<std::uint16_t>(first + i));
            indices.push_back(static_cast<std::uint16_t>(first + i + 1));
        }
    }

    void outline(const b2Vec2* points, int32 count, const engine::Color4B& color)
    {
        // The modulo joins the last point back to the first.
        for (int32 i = 0; i < count; ++i) line(points[i], points[(i + 1) % count], color);
    }

    // A segment as a thin quad.
    void line(const b2Vec2& from, const b2Vec2& to, const engine::Color4B& color)
    {
        const engine::Vec2 a = toPoints(from), b = toPoints(to);
        const engine::Vec2 along = (b - a).getNormalized();
        // A segment of no length has no direction to widen, so it is left out.
        if (along == engine::Vec2()) return;
        const engine::Vec2 side = engine::Vec2(-along.y, along.x) * (kLineWidth * 0.5f);
        room(4);
        const std::uint16_t first = vertex(a + side, color);
        vertex(a - side, color);
        vertex(b + side, color);
        vertex(b - side, color);
        // The corners lie a+, a-, b+, b-, so the two triangles 0-1-2 and 1-3-2 share the diagonal
        // 1-2.
        for (int k : {0, 1, 2, 1, 3, 2}) indices.push_back(static_cast<std::uint16_t>(first + k));
    }

    void flush()
    {
        if (renderer && !indices.empty()) {
            engine::Material material;
            material.program = engine::program::kColor;
            material.blend = engine::BlendFunc::ALPHA_PREMULTIPLIED;
            renderer->addTriangles(vertices.data(), vertices.size(), indices.data(), indices.size(),
                                   transform, material);
        }
        // Emptied even when nothing was sent, so the next batch starts at index 0.
        vertices.clear();
        indices.clear();
    }

    engine::Renderer* renderer = nullptr;
    engine::AffineTransform transform;
    std::vector<engine::Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

// Defined here because `Drawer` is complete only in this file, and the `unique_ptr` to it needs
// the full type to destroy it.
SPPhysicsDebugLayer::SPPhysicsDebugLayer() = default;
SPPhysicsDebugLayer::~SPPhysicsDebugLayer() = default;

SPPhysicsDebugLayer* SPPhysicsDebugLayer::create(SPPhysicsLayer* layer)
{
    auto* debug = new SPPhysicsDebugLayer();
    if (!debug->initWithLayer(layer)) {
        delete debug;
        return nullptr;
    }
    debug->autorelease();
    return debug;
}

bool SPPhysicsDebugLayer::initWithLayer(SPPhysicsLayer* physicsLayer)
{
    // A null layer makes `create` return null.
    if (!physicsLayer || !engine::Node::init()) return false;
    layer = physicsLayer;
    drawer = std::make_unique<Drawer>();
    drawer->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_centerOfMassBit);
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(engine::Vec2::ZERO);
    setContentSize(physicsLayer->getContentSize());
    return true;
}

void SPPhysicsDebugLayer::draw(engine::Renderer& renderer, const engine::AffineTransform& transform,
                               std::uint32_t /*flags*/)
{
    if (!layer || !layer->getWorld()) return;
    // Attached only while it draws: the layer's own update then finds no debug draw
    // and spends nothing on it.
    b2World* world = layer->getWorld();
    drawer->begin(renderer, transform);
    world->SetDebugDraw(drawer.get());
    world->DebugDraw();
    world->SetDebugDraw(nullptr);
    drawer->end();
}
