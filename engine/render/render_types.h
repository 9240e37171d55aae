#pragma once

#include <cstdint>

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace engine {

// Handles the backend hands out. 0 is "none" for every kind.
using TextureId = std::uint32_t;
using ProgramId = std::uint32_t;
using RenderTargetId = std::uint32_t;

// Programs every backend provides from the start.
namespace program {
inline constexpr ProgramId kNone = 0;
// Position, colour and texture coordinates: sprites, labels, nine-slices.
inline constexpr ProgramId kTextureColor = 1;
// Position and colour only: plain rectangles and shapes.
inline constexpr ProgramId kColor = 2;
// Like kTextureColor, discarding fragments whose alpha is at or below the alpha-test value.
inline constexpr ProgramId kTextureColorAlphaTest = 3;
// The first id a backend gives to a program it compiles on request.
inline constexpr ProgramId kFirstCustom = 16;
}  // namespace program

// Blend factors, numerically the GL enums so backends pass them through unchanged.
namespace blend {
inline constexpr std::uint32_t kZero = 0;
inline constexpr std::uint32_t kOne = 1;
inline constexpr std::uint32_t kSrcColor = 0x0300;
inline constexpr std::uint32_t kOneMinusSrcColor = 0x0301;
inline constexpr std::uint32_t kSrcAlpha = 0x0302;
inline constexpr std::uint32_t kOneMinusSrcAlpha = 0x0303;
inline constexpr std::uint32_t kDstAlpha = 0x0304;
inline constexpr std::uint32_t kOneMinusDstAlpha = 0x0305;
inline constexpr std::uint32_t kDstColor = 0x0306;
inline constexpr std::uint32_t kOneMinusDstColor = 0x0307;
}  // namespace blend

struct BlendFunc {
    std::uint32_t src = blend::kOne;
    std::uint32_t dst = blend::kOneMinusSrcAlpha;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    // Textures with premultiplied alpha (what our PNG loader produces).
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
    static const BlendFunc DISABLE;
};

inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{blend::kOne, blend::kOneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{blend::kSrcAlpha, blend::kOneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ADDITIVE{blend::kSrcAlpha, blend::kOne};
inline constexpr BlendFunc BlendFunc::DISABLE{blend::kOne, blend::kZero};

// One vertex as every program takes it: position in points, colour, texture coordinates.
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;
};

// The extremes of the positions of `count` (at least one) vertices.
struct VertexBounds {
    float x0, y0, x1, y1;
};
inline VertexBounds boundsOf(const Vertex* v, std::uint32_t count)
{
    VertexBounds b{v[0].position.x, v[0].position.y, v[0].position.x, v[0].position.y};
    for (std::uint32_t i = 1; i < count; ++i) {
        b.x0 = v[i].position.x < b.x0 ? v[i].position.x : b.x0;
        b.x1 = v[i].position.x > b.x1 ? v[i].position.x : b.x1;
        b.y0 = v[i].position.y < b.y0 ? v[i].position.y : b.y0;
        b.y1 = v[i].position.y > b.y1 ? v[i].position.y : b.y1;
    }
    return b;
}

// A textured rectangle's corners. Drawn as two triangles (bl, br, tl) and (br, tr, tl).
struct Quad {
    Vertex bl, br, tl, tr;
};

enum class Primitive : std::uint8_t { Triangles, TriangleStrip };

// What one frame cost the backend.
struct RenderStats {
    std::uint32_t drawCalls = 0;
    std::uint32_t vertices = 0;
    // Commands queued by the scene, before batching.
    std::uint32_t commands = 0;
};

}  // namespace engine
