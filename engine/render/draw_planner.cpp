/*
 * Turns a frame's queued draws, given in painter's order, into fewer batches that leave the same
 * picture. The plan first measures the draws; with exact coverage it then drops those buried under
 * opaque rectangles and, given a clear colour, folds flat rectangles into that clear and one
 * ground batch. Whatever remains is put into batches, moving earlier only past batches it does not
 * touch. The steps share the view, the measured draws and the batch list, so the view is set first
 * and the ground is laid before other draws are placed.
 */
#include "engine/render/draw_planner.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace engine {

namespace {

// Indices are 16-bit: a batch holds at most this many vertices.
constexpr std::uint32_t kMaxBatchVertices = 65536u;
// A plain rectangle this many pixels large costs more shaded through a texture than the
// draw call it may add untextured (a textured blended pixel costs the rasteriser about
// seven times an untextured opaque one).
constexpr float kLargePlainPixels = 16384.f;
// Draws closer than this (points) count as touching: a pixel may hold a bit of each.
constexpr float kTouchMargin = 1.f;

// Both boxes may be up to a point apart, limit excluded: with one ending at x = 10, a neighbour
// starting at 10.5 touches it and one starting at 11 does not.
bool touches(const Rect& a, const Rect& b)
{
    return a.getMinX() < b.getMaxX() + kTouchMargin && b.getMinX() < a.getMaxX() + kTouchMargin &&
           a.getMinY() < b.getMaxY() + kTouchMargin && b.getMinY() < a.getMaxY() + kTouchMargin;
}

Rect unite(const Rect& a, const Rect& b)
{
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Blending is off because ground cells already hold their final colour, so they replace what is
// there whatever their alpha.
Material flatMaterial()
{
    Material material;
    material.texture = 0;
    material.program = program::kColor;
    material.blend = BlendFunc::DISABLE;
    material.plainColour = true;
    return material;
}

// Red ends in the top byte and alpha in the lowest. layGround() uses this as a map key and shifts
// the colour back out of it, so both must agree on the order.
std::uint32_t packed(const Color4B& c)
{
    return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
           static_cast<std::uint32_t>(c.b) << 8 | c.a;
}

}  // namespace

// Recognises an upright rectangle of one colour from its four vertices. The outputs are written
// only on success; a turned, multicoloured or zero-area quad gives false and leaves them alone.
bool DrawPlanner::isPlainRect(const QueuedGeometry& geometry, const std::vector<Vertex>& vertices, Rect& rect,
                              Color4B& colour, bool& opaque)
{
    const Material& m = geometry.material;
    if (!m.plainColour || geometry.vertexCount != 4 || geometry.indexCount != 6) return false;
    const Vertex* v = vertices.data() + geometry.firstVertex;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 0; i < 4; ++i) {
        if (!(v[i].color == v[0].color)) return false;
        x0 = std::min(x0, v[i].position.x);
        x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        y1 = std::max(y1, v[i].position.y);
    }
    // Axis-aligned: every corner on the box's edges (a turned quad has corners inside them).
    for (int i = 0; i < 4; ++i) {
        // Exact float comparison works here, since the box's edges are copies of these same
        // coordinates.
        const bool onX = v[i].position.x == x0 || v[i].position.x == x1;
        const bool onY = v[i].position.y == y0 || v[i].position.y == y1;
        if (!onX || !onY) return false;
    }
    if (x1 <= x0 || y1 <= y0) return false;
    rect = Rect(x0, y0, x1 - x0, y1 - y0);
    colour = v[0].color;
    // With alpha 255 a source factor of one or source alpha is 1, and a destination factor of zero
    // or one minus source alpha is 0, so the result is the rectangle's own colour and nothing
    // below shows through.
    const bool replaces = m.blend.dst == blend::kOneMinusSrcAlpha || m.blend.dst == blend::kZero;
    opaque = colour.a == 255 && (m.blend.src == blend::kOne || m.blend.src == blend::kSrcAlpha) && replaces;
    return true;
}

// Fills `covered` with left, right, bottom and top, the right and top being one past the last
// pixel. False means an edge runs too near a pixel centre to tell which side it falls on, and
// `covered` may then be partly filled.
bool DrawPlanner::quadPixels(const Rect& world, const Rect& viewport, const Size& worldSize, int covered[4])
{
    const float sx = worldSize.width > 0.f ? viewport.size.width / worldSize.width : 1.f;
    const float sy = worldSize.height > 0.f ? viewport.size.height / worldSize.height : 1.f;
    const float edges[4] = {viewport.origin.x + world.getMinX() * sx, viewport.origin.x + world.getMaxX() * sx,
                            viewport.origin.y + world.getMinY() * sy, viewport.origin.y + world.getMaxY() * sy};
    // A quad covers the pixels whose centres lie inside it (within the rasteriser's snapping).
    for (int i = 0; i < 4; ++i) {
        // How far the edge lies past the last pixel centre, from 0 to 1. An edge at 10.5 gives 0
        // and is refused; one at 10 gives 0.5, as far from a centre as can be.
        const float fromCentre = edges[i] - 0.5f - std::floor(edges[i] - 0.5f);
        if (fromCentre < 1.f / 128.f || fromCentre > 1.f - 1.f / 128.f) return false;
        // Edges at 10.2 and 20.7 give 10 and 21: pixels 10 to 20, whose centres run from 10.5 to
        // 20.5.
        covered[i] = static_cast<int>(std::ceil(edges[i] - 0.5f));
    }
    return true;
}

// The pixels a rectangle surely fills, cut to the viewport. A rectangle outside the viewport still
// returns true but with an empty or reversed range, which measure() rejects.
bool DrawPlanner::coveredPixels(const Rect& world, PixelRect& pixels) const
{
    int covered[4];
    if (!quadPixels(world, view_.viewport, view_.world, covered)) return false;
    const int vx0 = static_cast<int>(std::lround(view_.viewport.getMinX()));
    const int vy0 = static_cast<int>(std::lround(view_.viewport.getMinY()));
    const int vx1 = static_cast<int>(std::lround(view_.viewport.getMaxX()));
    const int vy1 = static_cast<int>(std::lround(view_.viewport.getMaxY()));
    pixels = PixelRect{std::max(covered[0], vx0), std::max(covered[2], vy0), std::min(covered[1], vx1),
                       std::min(covered[3], vy1)};
    return true;
}

// The outer estimate that pairs with coveredPixels(): a draw may be dropped only if everything it
// could reach lies in what a cover surely fills. At one pixel a point, a box from 10 to 20 reaches
// 9 to 21. It is not cut to the viewport, so a draw sticking out past it is kept.
DrawPlanner::PixelRect DrawPlanner::reachedPixels(const Rect& world) const
{
    const float sx = view_.world.width > 0.f ? view_.viewport.size.width / view_.world.width : 1.f;
    const float sy = view_.world.height > 0.f ? view_.viewport.size.height / view_.world.height : 1.f;
    // Generous by a pixel each way: the rasteriser snaps corners to its own grid.
    return PixelRect{static_cast<int>(std::floor(view_.viewport.origin.x + world.getMinX() * sx)) - 1,
                     static_cast<int>(std::floor(view_.viewport.origin.y + world.getMinY() * sy)) - 1,
                     static_cast<int>(std::ceil(view_.viewport.origin.x + world.getMaxX() * sx)) + 1,
                     static_cast<int>(std::ceil(view_.viewport.origin.y + world.getMaxY() * sy)) + 1};
}

// The inverse of the mapping in quadPixels(). Whole pixel edges lie half a pixel from the nearest
// centres, so a quad built from them fills exactly the pixels meant.
Rect DrawPlanner::worldOf(int x0, int y0, int x1, int y1) const
{
    const float sx = view_.world.width > 0.f ? view_.viewport.size.width / view_.world.width : 1.f;
    const float sy = view_.world.height > 0.f ? view_.viewport.size.height / view_.world.height : 1.f;
    const float wx0 = (static_cast<float>(x0) - view_.viewport.origin.x) / sx;
    const float wy0 = (static_cast<float>(y0) - view_.viewport.origin.y) / sy;
    const float wx1 = (static_cast<float>(x1) - view_.viewport.origin.x) / sx;
    const float wy1 = (static_cast<float>(y1) - view_.viewport.origin.y) / sy;
    return Rect(wx0, wy0, wx1 - wx0, wy1 - wy0);
}

// Rebuilds draws_ in queue order. Its entries point into `draws`, which must stay put until the
// plan is done.
void DrawPlanner::measure(const std::vector<QueuedGeometry>& draws, const std::vector<Vertex>& vertices,
                          const std::vector<std::uint16_t>& /*indices*/)
{
    draws_.clear();
    draws_.reserve(draws.size());
    for (const QueuedGeometry& geometry : draws) {
        Draw draw;
        draw.geometry = &geometry;
        const VertexBounds b = boundsOf(vertices.data() + geometry.firstVertex, geometry.vertexCount);
        draw.box = Rect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
        Rect rect;
        draw.plain = isPlainRect(geometry, vertices, rect, draw.colour, draw.opaque);
        // Coverage is worked out only for opaque rectangles, as just these may hide others or join
        // the ground. One with no pixel in the viewport does neither.
        if (draw.plain && draw.opaque && view_.exactCoverage)
            draw.covered = coveredPixels(rect, draw.pixels) && draw.pixels.x1 > draw.pixels.x0 &&
                           draw.pixels.y1 > draw.pixels.y0;
        draws_.push_back(draw);
    }
}

void DrawPlanner::hideCovered()
{
    // From the last draw back: whatever lies wholly under a later opaque rectangle never shows.
    std::vector<PixelRect> covers;
    for (auto it = draws_.rbegin(); it != draws_.rend(); ++it) {
        const PixelRect reached = reachedPixels(it->box);
        for (const PixelRect& cover : covers)
            if (cover.contains(reached)) {
                it->hidden = true;
                break;
            }
        // A hidden rectangle need not become a cover: the cover that hides it already contains all
        // its pixels.
        if (!it->hidden && it->covered) covers.push_back(it->pixels);
    }
}

// Takes rectangles out of the draw order and repaints their combined result as a clear colour plus
// quads. The caller has to clear with the colour written back, since the area showing it gets no
// quad. With no ground found, the colour stays as it was.
void DrawPlanner::layGround(Color4F& clearColour)
{
    // An opaque rectangle that touches nothing drawn before it (but other such rectangles)
    // may be drawn first: it is part of the flat ground.
    std::vector<Rect> drawnBefore;
    Rect drawnBounds;
    std::vector<const Draw*> ground;
    for (Draw& draw : draws_) {
        if (draw.hidden) continue;
        bool touched = false;
        // The united bounds rule out most distant boxes cheaply before the box-by-box search.
        if (draw.covered && !drawnBefore.empty() && touches(drawnBounds, draw.box))
            touched = std::any_of(drawnBefore.begin(), drawnBefore.end(),
                                  [&](const Rect& box) { return touches(box, draw.box); });
        if (draw.covered && !touched) {
            draw.ground = true;
            ground.push_back(&draw);
            continue;
        }
        // An opaque rectangle that failed the test is recorded too; otherwise a later one
        // overlapping it could slip into the ground and end up beneath it.
        drawnBounds = drawnBefore.empty() ? draw.box : unite(drawnBounds, draw.box);
        drawnBefore.push_back(draw.box);
    }
    if (ground.empty()) return;

    // The ground as the painter leaves it, on the grid of every rectangle's edges: each cell
    // shows the last rectangle over it, or the clear.
    const PixelRect whole{static_cast<int>(std::lround(view_.viewport.getMinX())),
                          static_cast<int>(std::lround(view_.viewport.getMinY())),
                          static_cast<int>(std::lround(view_.viewport.getMaxX())),
                          static_cast<int>(std::lround(view_.viewport.getMaxY()))};
    // Rounded to 8 bits a channel so that the clear can be compared and counted with vertex
    // colours; 0.5 becomes 128.
    const Color4B cleared(static_cast<std::uint8_t>(std::lround(clearColour.r * 255.f)),
                          static_cast<std::uint8_t>(std::lround(clearColour.g * 255.f)),
                          static_cast<std::uint8_t>(std::lround(clearColour.b * 255.f)),
                          static_cast<std::uint8_t>(std::lround(clearColour.a * 255.f)));
    // The clear is the bottom layer and the rectangles follow in draw order, which the cell loop
    // relies on to let the last one win.
    std::vector<std::pair<PixelRect, Color4B>> layers{{whole, cleared}};
    for (const Draw* draw : ground) layers.emplace_back(draw->pixels, draw->colour);
    std::vector<int> xs, ys;
    for (const auto& [r, c] : layers) {
        xs.insert(xs.end(), {std::clamp(r.x0, whole.x0, whole.x1), std::clamp(r.x1, whole.x0, whole.x1)});
        ys.insert(ys.end(), {std::clamp(r.y0, whole.y0, whole.y1), std::clamp(r.y1, whole.y0, whole.y1)});
    }
    // Sorted and without duplicates, neighbouring values bound cells of non-zero size, and no
    // rectangle's edge crosses a cell: a layer holds a cell wholly or not at all.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // At least one column and one row exist, because a ground rectangle has a non-empty range
    // inside the viewport. So `areas` is never empty when its maximum is read below.
    const std::size_t columns = xs.size() - 1, rows = ys.size() - 1;
    std::vector<Color4B> cells(columns * rows);
    std::map<std::uint32_t, long long> areas;
    for (std::size_t j = 0; j < rows; ++j)
        for (std::size_t i = 0; i < columns; ++i) {
            const PixelRect cell{xs[i], ys[j], xs[i + 1], ys[j + 1]};
            Color4B shown = cleared;
            for (const auto& [r, c] : layers)
                if (r.contains(cell)) shown = c;
            cells[j * columns + i] = shown;
            areas[packed(shown)] += static_cast<long long>(cell.x1 - cell.x0) * (cell.y1 - cell.y0);
        }
    // The colour most of the ground shows is the clear; the rest is drawn.
    const auto most = std::max_element(areas.begin(), areas.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    // On a black 1080 x 1920 viewport with a blue rectangle over the lower 1440 rows, blue has
    // 1555200 pixels against 518400: the clear turns blue and the black strip becomes one quad.
    // Equal areas go to the smaller key.
    const std::uint32_t clearKey = most->first;
    const Color4B clear(static_cast<std::uint8_t>(clearKey >> 24), static_cast<std::uint8_t>(clearKey >> 16),
                        static_cast<std::uint8_t>(clearKey >> 8), static_cast<std::uint8_t>(clearKey));
    clearColour = Color4F(clear.r / 255.f, clear.g / 255.f, clear.b / 255.f, clear.a / 255.f);

    groundVertices_.clear();
    groundIndices_.clear();
    for (std::size_t j = 0; j < rows; ++j) {
        // Neighbouring cells of one colour in a row are joined into a single quad; rows are not
        // joined with each other.
        for (std::size_t i = 0; i < columns;) {
            const Color4B c = cells[j * columns + i];
            std::size_t end = i + 1;
            while (end < columns && cells[j * columns + end] == c) ++end;
            if (!(c == clear)) {
                const Rect r = worldOf(xs[i], ys[j], xs[end], ys[j + 1]);
                const auto base = static_cast<std::uint16_t>(groundVertices_.size());
                groundVertices_.push_back(Vertex{Vec2(r.getMinX(), r.getMinY()), c, Vec2()});
                groundVertices_.push_back(Vertex{Vec2(r.getMaxX(), r.getMinY()), c, Vec2()});
                groundVertices_.push_back(Vertex{Vec2(r.getMinX(), r.getMaxY()), c, Vec2()});
                groundVertices_.push_back(Vertex{Vec2(r.getMaxX(), r.getMaxY()), c, Vec2()});
                // Corners were pushed lower-left, lower-right, upper-left, upper-right, so these
                // are two triangles sharing the diagonal from 1 to 2, wound the same way.
                for (std::uint16_t k : {0, 1, 2, 1, 3, 2})
                    groundIndices_.push_back(static_cast<std::uint16_t>(base + k));
            }
            i = end;
        }
    }
    if (groundVertices_.empty()) return;
    Batch batch;
    batch.material = flatMaterial();
    // Raw pointers into the ground vectors: they are taken once both have stopped growing and hold
    // until the next plan that lays ground.
    batch.pieces.push_back(Piece{groundVertices_.data(), static_cast<std::uint32_t>(groundVertices_.size()),
                                 groundIndices_.data(), static_cast<std::uint32_t>(groundIndices_.size())});
    batch.vertexCount = static_cast<std::uint32_t>(groundVertices_.size());
    // One box for the whole world stands for all the quads, so any draw on screen counts as
    // touching the ground.
    batch.bounds = Rect(Vec2(), view_.world);
    batch.boxes.push_back(batch.bounds);
    batches_.push_back(std::move(batch));
}

// Adds a piece to an existing batch where the picture allows it, else to a new one. With batches A
// and B and a piece of A's material, the piece joins A if it misses B; if it touches B it would
// wrongly go beneath it, so it opens a new batch.
void DrawPlanner::place(const Material& material, const Piece& piece, const Rect& box)
{
    const auto fits = [&](const Batch& batch) {
        // The limit is inclusive: 65532 vertices and 4 more make 65536, whose last index, 65535,
        // still fits 16 bits.
        return batch.material == material && batch.vertexCount + piece.vertexCount <= kMaxBatchVertices;
    };
    Batch* target = nullptr;
    // The last batch needs no overlap test, as nothing comes after it that the piece could be
    // moved beneath.
    if (!batches_.empty() && fits(batches_.back())) {
        target = &batches_.back();
    } else {
        // It must come after the last batch it touches; any batch of its material from
        // there on can take it.
        std::size_t from = 0;
        for (std::size_t b = batches_.size(); b-- > 0;) {
            const Batch& batch = batches_[b];
            if (!touches(batch.bounds, box)) continue;
            if (std::any_of(batch.boxes.begin(), batch.boxes.end(),
                            [&](const Rect& other) { return touches(other, box); })) {
                // The touched batch itself may take the piece, because pieces are appended and so
                // stay behind those already in it.
                from = b;
                break;
            }
        }
        for (std::size_t b = from; b < batches_.size(); ++b)
            if (fits(batches_[b])) {
                target = &batches_[b];
                break;
            }
    }
    if (!target) {
        batches_.emplace_back();
        target = &batches_.back();
        target->material = material;
        target->bounds = box;
    }
    target->pieces.push_back(piece);
    // The batch shows only plain colour while every piece of it does.
    target->material.plainColour = target->material.plainColour && material.plainColour;
    target->vertexCount += piece.vertexCount;
    target->bounds = target->boxes.empty() ? box : unite(target->bounds, box);
    target->boxes.push_back(box);
}

// Returns a list owned by the planner and rebuilt by the next call. Its pieces point into
// `vertices` and `indices`, which must stay unchanged while the batches are in use. A null
// `clearColour` means no ground is laid and those rectangles are batched like other draws.
const std::vector<DrawPlanner::Batch>& DrawPlanner::plan(const std::vector<QueuedGeometry>& draws,
                                                         const std::vector<Vertex>& vertices,
                                                         const std::vector<std::uint16_t>& indices,
                                                         const View& view, Color4F* clearColour)
{
    // Set before measure(), whose pixel ranges are computed from it.
    view_ = view;
    batches_.clear();
    measure(draws, vertices, indices);
    if (view_.exactCoverage) {
        hideCovered();
        if (clearColour) layGround(*clearColour);
    }
    const float sx = view_.world.width > 0.f ? view_.viewport.size.width / view_.world.width : 1.f;
    const float sy = view_.world.height > 0.f ? view_.viewport.size.height / view_.world.height : 1.f;
    for (const Draw& draw : draws_) {
        if (draw.hidden || draw.ground) continue;
        const QueuedGeometry& g = *draw.geometry;
        Material material = g.material;
        // The box is in points, so the scales turn its area into pixels: 64 x 64 points at two
        // pixels a point make 4096 x 4 = 16384, just enough.
        if (draw.plain && draw.box.size.width * draw.box.size.height * sx * sy >= kLargePlainPixels) {
            // Its colour is its vertices' alone: no texture to read, and nothing to blend
            // when it is opaque.
            material.texture = 0;
            material.program = program::kColor;
            if (draw.opaque) material.blend = BlendFunc::DISABLE;
        }
        place(material,
              Piece{vertices.data() + g.firstVertex, g.vertexCount, indices.data() + g.firstIndex, g.indexCount},
              draw.box);
    }
    return batches_;
}

}  // namespace engine
