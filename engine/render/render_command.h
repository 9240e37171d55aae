#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/affine_transform.h"
#include "engine/render/render_types.h"

namespace engine {

class Renderer;
class RenderBackend;

// The state a draw needs besides its vertices. Consecutive draws with equal
// materials are merged into one draw call.
struct Material {
    TextureId texture = 0;
    ProgramId program = program::kTextureColor;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    // Only read by program::kTextureColorAlphaTest.
    float alphaThreshold = 0.f;
    // Every texel the draw samples is opaque white (a plain rectangle's): its colour is the
    // vertices' alone. Not part of the batch key.
    bool plainColour = false;

    bool operator==(const Material& o) const
    {
        return texture == o.texture && program == o.program && blend == o.blend &&
               alphaThreshold == o.alphaThreshold;
    }
};

// Runs when the queue is executed, in order with the other commands. It may draw through
// `Renderer::submit`, which counts the draw call and its vertices, or talk to the backend.
// `transform` is the node-to-world transform at the time the command was queued.
struct CustomCommand {
    std::function<void(Renderer& renderer, RenderBackend& backend, const AffineTransform& transform)> func;
    AffineTransform transform;
};

// Scissor steps. Scissor rectangles do not nest: `Begin` replaces any active one.
struct ScissorCommand {
    enum class Step : std::uint8_t { Begin, End };
    Step step = Step::Begin;
    // In world points.
    Rect rect;
};

// Stencil steps of a clipping node. Nested clippers use increasing levels (1, 2, ...).
struct StencilCommand {
    enum class Step : std::uint8_t {
        // Start drawing the mask (the stencil at `level` is set where the mask draws).
        BeginMask,
        // The mask is done; draw the content where the mask is (or is not, when inverted).
        BeginContent,
        // Restore the stencil state of the enclosing level.
        End,
    };
    Step step = Step::BeginMask;
    int level = 1;
    bool inverted = false;
    // Mask fragments at or below this alpha do not count (1 draws the whole mask geometry).
    float alphaThreshold = 1.f;
};

// Redirects drawing into a render target until the matching `End`.
struct RenderTargetCommand {
    enum class Step : std::uint8_t { Begin, End };
    Step step = Step::Begin;
    RenderTargetId target = 0;
    // Size of the target in pixels and of the world it shows in points.
    Size pixelSize;
    Size pointSize;
    // Where in the target that world lands, in pixels; empty for the whole target.
    Rect viewport;
};

// Clears the current target (the screen or a render target).
struct ClearCommand {
    Color4F color{0.f, 0.f, 0.f, 0.f};
    bool clearColor = true;
    bool clearStencil = false;
};

}  // namespace engine
