#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/render_command.h"

namespace engine {

// One queued draw: its world-space vertices and indices (relative to its first vertex)
// in the renderer's arrays, and its material.
struct QueuedGeometry {
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    Material material;
};

// Orders the draws that lie between two changes of state (a scissor, a clipping mask, a
// render target, a custom command) so that a software rasteriser fills as few pixels
// with as few draw calls as the picture allows, without changing one pixel of it:
// - a draw wholly under a later opaque plain rectangle is left out;
// - the opaque plain rectangles that nothing drawn before them touches become the flat
//   ground: the colour that covers most of it is the frame's clear, the rest is drawn as
//   the few untextured, unblended rectangles that show;
// - large plain rectangles are drawn untextured (opaque ones without blending);
// - a draw joins an earlier batch of its material when nothing drawn in between
//   touches it, so draws of one page batch together however they interleave.
class DrawPlanner {
public:
    // How the world lands on the surface drawn to.
    struct View {
        // Where the world is drawn, in pixels, and the world it shows, in points.
        Rect viewport;
        Size world;
        // Drawing onto the screen with no scissor or mask: the pixels a rectangle covers are
        // known, so hiding and flat ground apply.
        bool exactCoverage = false;
    };
    struct Piece {
        const Vertex* vertices = nullptr;
        std::uint32_t vertexCount = 0;
        const std::uint16_t* indices = nullptr;
        std::uint32_t indexCount = 0;
    };
    struct Batch {
        Material material;
        std::vector<Piece> pieces;
        std::uint32_t vertexCount = 0;
        // What the batch covers, to tell which later draws may join an earlier batch.
        std::vector<Rect> boxes;
        Rect bounds;
    };

    // Plans `draws`. `clearColour`, when given, is the colour of the whole-surface clear
    // just before them, which the plan may change to the colour of its flat ground.
    // The batches (valid until the next plan) come in drawing order.
    const std::vector<Batch>& plan(const std::vector<QueuedGeometry>& draws, const std::vector<Vertex>& vertices,
                                   const std::vector<std::uint16_t>& indices, const View& view,
                                   Color4F* clearColour);

    // Whether `geometry` is one axis-aligned quad of one plain colour, and where (world
    // points); `opaque` says whether it hides what is below.
    static bool isPlainRect(const QueuedGeometry& geometry, const std::vector<Vertex>& vertices, Rect& rect,
                            Color4B& colour, bool& opaque);

    // The pixels a quad of `world` (points) covers where a world of `worldSize` points is
    // drawn onto `viewport` (pixels): columns covered[0] to covered[1] and rows covered[2]
    // to covered[3], each end one past the last. False when an edge runs through a row of
    // pixel centres, where the rasteriser's own rule decides.
    static bool quadPixels(const Rect& world, const Rect& viewport, const Size& worldSize, int covered[4]);

private:
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool contains(const PixelRect& o) const { return o.x0 >= x0 && o.x1 <= x1 && o.y0 >= y0 && o.y1 <= y1; }
    };
    struct Draw {
        const QueuedGeometry* geometry = nullptr;
        Rect box;
        bool plain = false;
        bool opaque = false;
        Color4B colour;
        // The pixels an opaque plain rectangle covers, when they are certain.
        bool covered = false;
        PixelRect pixels;
        bool hidden = false;
        bool ground = false;
    };

    void measure(const std::vector<QueuedGeometry>& draws, const std::vector<Vertex>& vertices,
                 const std::vector<std::uint16_t>& indices);
    void hideCovered();
    void layGround(Color4F& clearColour);
    void place(const Material& material, const Piece& piece, const Rect& box);
    bool coveredPixels(const Rect& world, PixelRect& pixels) const;
    PixelRect reachedPixels(const Rect& world) const;
    Rect worldOf(int x0, int y0, int x1, int y1) const;

    View view_;
    std::vector<Draw> draws_;
    std::vector<Batch> batches_;
    std::vector<Vertex> groundVertices_;
    std::vector<std::uint16_t> groundIndices_;
};

}  // namespace engine
