#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {

// The part of a picture worth drawing: triangles around its visible pixels, so that the
// rasteriser does not blend the picture's empty corners. Points are fractions of the
// picture, x from its left edge and y from its top edge.
struct SpriteMesh {
    std::vector<Vec2> points;
    std::vector<std::uint16_t> indices;

    bool empty() const { return indices.empty(); }

    // A mesh that covers every pixel of `rgba` (straight or premultiplied, rows from the
    // top) whose alpha is above zero, together with the texels a linear filter reaches
    // from them. Empty when the picture is small or so full that the quad costs less.
    static SpriteMesh fromAlpha(const std::uint8_t* rgba, int width, int height);
    // The share of the picture's area the mesh covers (1 for an empty mesh).
    float coverage() const;
};

}  // namespace engine
