/*
 * Queues the drawing commands of a frame and replays them to the backend in merged draw calls. The
 * add methods put world-space vertices and indices into shared arrays and queue an entry that
 * refers to them by offset. execute() sorts the entries and replays them, either merging
 * neighbours of equal material or, with planning_ on, handing runs of geometry to the planner.
 * Both ways fill one pending batch, which drawPending() sends through submit(), where draws are
 * counted. beginFrame() comes first, as it resets the state the replay tracks; endFrame() runs
 * what is still queued and may then advance a deferred texture.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Indices are 16-bit: a batch holds at most this many vertices.
constexpr std::size_t kMaxBatchVertices = std::numeric_limits<std::uint16_t>::max() + 1u;

}  // namespace

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {}

Renderer::~Renderer() = default;

void Renderer::setBackend(std::unique_ptr<RenderBackend> backend)
{
    // A null backend is ignored and the current one stays. Otherwise queued work is dropped, since
    // its materials name textures and programs of the old backend.
    if (!backend) return;
    queue_.clear();
    vertices_.clear();
    indices_.clear();
    backend_ = std::move(backend);
    ++backendSerial_;
    // Their textures went with the old backend.
    deferred_.clear();
}

void Renderer::deferTexture(DeferredTexture deferred)
{
    // An entry without a texture id or a load function could never be served, so it is not kept.
    if (deferred.texture && deferred.load) deferred_.push_back(std::move(deferred));
}

void Renderer::forgetDeferredTexture(TextureId texture)
{
    std::erase_if(deferred_, [texture](const DeferredTexture& entry) { return entry.texture == texture; });
}

void Renderer::loadDeferred(TextureId texture)
{
    const auto it = std::find_if(deferred_.begin(), deferred_.end(), [texture](const DeferredTexture& entry) {
        return entry.texture == texture;
    });
    if (it == deferred_.end()) return;
    // Taken out first: the load may make textures of its own.
    const DeferredTexture deferred = std::move(*it);
    deferred_.erase(it);
    deferred.load();
}

// Moves the oldest entry on by one step; the list must not be empty. An entry with a start
// function is started in one call and loaded in a later one, once ready() agrees. With neither
// start nor ready it loads at once. An entry that is not ready holds up those behind it, though
// submit() still loads any texture that gets drawn.
void Renderer::advanceDeferred()
{
    DeferredTexture& next = deferred_.front();
    if (!next.started) {
        next.started = true;
        if (next.start) {
            next.start();
            return;
        }
    }
    if (!next.ready || next.ready()) loadDeferred(next.texture);
}

void Renderer::push(float globalZ, Command command)
{
    // While every globalZ is 0 the queue is already in order, and execute() skips the sort.
    if (globalZ != 0.f) needsSort_ = true;
    queue_.push_back(Entry{globalZ, std::move(command)});
    ++stats_.commands;
}

void Renderer::addQuads(const Quad* quads, std::size_t count, const AffineTransform& transform,
                        const Material& material, float globalZOrder)
{
    if (!quads) return;
    // Long runs are cut so that each piece fits 16-bit indices.
    constexpr std::size_t kMaxQuads = kMaxBatchVertices / 4;
    // A piece holds at most 65536 / 4 = 16384 quads, so 20000 quads are queued as pieces of 16384
    // and 3616.
    while (count > 0) {
        const std::size_t n = std::min(count, kMaxQuads);
        Geometry geometry;
        geometry.firstVertex = static_cast<std::uint32_t>(vertices_.size());
        geometry.vertexCount = static_cast<std::uint32_t>(n * 4);
        geometry.firstIndex = static_cast<std::uint32_t>(indices_.size());
        geometry.indexCount = static_cast<std::uint32_t>(n * 6);
        geometry.material = material;
        // No exact reserve here: it would defeat the vectors' doubling and make
        // queuing a frame of single quads quadratic.
        for (std::size_t q = 0; q < n; ++q) {
            const Quad& quad = quads[q];
            // Indices count from the piece's own first vertex, so the largest is 16383 * 4 + 3 =
            // 65535, which still fits. The offset within a batch is added at replay.
            const auto base = static_cast<std::uint16_t>(q * 4);
            for (const Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr})
                vertices_.push_back(Vertex{transform.apply(v->position), v->color, v->texCoord});
            // With the corners stored as bl, br, tl, tr, these are the triangles (bl, br, tl) and
            // (br, tr, tl).
            for (std::uint16_t i : {0, 1, 2, 1, 3, 2})
                indices_.push_back(static_cast<std::uint16_t>(base + i));
        }
        push(globalZOrder, geometry);
        quads += n;
        count -= n;
    }
}

void Renderer::addTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                            std::size_t indexCount, const AffineTransform& transform,
                            const Material& material, float globalZOrder)
{
    // A mesh with more vertices than 16-bit indices can reach is dropped whole. It is not cut into
    // pieces as quads are, because its triangles may join any of its vertices.
    if (!vertices || vertexCount == 0 || !indices || indexCount == 0 || vertexCount > kMaxBatchVertices)
        return;
    Geometry geometry;
    geometry.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    geometry.vertexCount = static_cast<std::uint32_t>(vertexCount);
    geometry.firstIndex = static_cast<std::uint32_t>(indices_.size());
    geometry.indexCount = static_cast<std::uint32_t>(indexCount);
    geometry.material = material;
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        vertices_.push_back(Vertex{transform.apply(v.position), v.color, v.texCoord});
    }
    for (std::size_t i = 0; i < indexCount; ++i) {
        // An index past the vertices would read foreign memory in the backend.
        indices_.push_back(indices[i] < vertexCount ? indices[i] : 0);
    }
    push(globalZOrder, geometry);
}

void Renderer::addCustom(CustomCommand command, float globalZOrder)
{
    push(globalZOrder, std::move(command));
}
void Renderer::addScissor(const ScissorCommand& command, float globalZOrder)
{
    push(globalZOrder, command);
}
void Renderer::addStencil(const StencilCommand& command, float globalZOrder)
{
    push(globalZOrder, command);
}
void Renderer::addRenderTarget(const RenderTargetCommand& command, float globalZOrder)
{
    push(globalZOrder, command);
}
void Renderer::addClear(const ClearCommand& command, float globalZOrder)
{
    push(globalZOrder, command);
}

void Renderer::submit(const DrawBatch& batch)
{
    // An empty batch neither reaches the backend nor counts as a draw call.
    if (batch.vertexCount == 0) return;
    // A texture drawn before its turn is loaded now, so that the load comes before the draw that
    // needs it.
    if (!deferred_.empty() && batch.material.texture) loadDeferred(batch.material.texture);
    backend_->draw(batch);
    ++stats_.drawCalls;
    stats_.vertices += static_cast<std::uint32_t>(batch.vertexCount);
    // Unlike stats_, this total is not reset by beginFrame(), only by resetStats().
    ++totalDrawCalls_;
}

void Renderer::beginFrame(const FrameSetup& setup)
{
    setup_ = setup;
    stats_ = RenderStats{};
    targetDepth_ = 0;
    scissorOn_ = false;
    stencilDepth_ = 0;
    // Lets executePlanned() hold back at most one clear in this frame. The flag falls when a clear
    // is held, or when another command that is neither geometry nor a scissor cut on the CPU is
    // replayed.
    frameClearPending_ = true;
    frameClearHeld_ = false;
    backend_->beginFrame(setup);
}

void Renderer::render()
{
    execute();
}

void Renderer::endFrame()
{
    // Commands queued since render() still belong to this frame, so they run before the backend
    // ends it and the statistics are copied.
    execute();
    backend_->endFrame();
    lastStats_ = stats_;
    const bool first = framesRendered_ == 0;
    ++framesRendered_;
    // The first frame, also the first after resetStats(), ends without deferred work. Later frames
    // advance one entry each.
    if (!first && !deferred_.empty()) advanceDeferred();
}

void Renderer::flush()
{
    execute();
}

void Renderer::resetStats()
{
    stats_ = RenderStats{};
    lastStats_ = RenderStats{};
    totalDrawCalls_ = 0;
    framesRendered_ = 0;
}

void Renderer::drawPending()
{
    if (batchVertices_.empty()) return;
    // The batch points into the member arrays, so they may be cleared only after submit() returns.
    DrawBatch batch;
    batch.vertices = batchVertices_.data();
    batch.vertexCount = batchVertices_.size();
    batch.indices = batchIndices_.data();
    batch.indexCount = batchIndices_.size();
    batch.primitive = Primitive::Triangles;
    batch.material = batchMaterial_;
    submit(batch);
    batchVertices_.clear();
    batchIndices_.clear();
}

bool Renderer::isOpaquePlainRect(const Geometry& geometry, const std::vector<Vertex>& vertices, Rect& rect,
                                 Color4F& colour)
{
    // A backdrop or a plain panel: one quad of one opaque colour over whatever is below,
    // which a software rasteriser would otherwise shade pixel by pixel.
    Color4B plain;
    bool opaque = false;
    if (!DrawPlanner::isPlainRect(geometry, vertices, rect, plain, opaque) || !opaque) return false;
    // The colour is known to be opaque here, so alpha is simply 1. The other channels go from
    // 0..255 to 0..1: 51 becomes 0.2.
    colour = Color4F(plain.r / 255.f, plain.g / 255.f, plain.b / 255.f, 1.f);
    return true;
}

void Renderer::execute()
{
    if (queue_.empty()) return;
    if (needsSort_) {
        // The sort must be stable, so that commands of equal globalZ keep their queued order: z
        // values 0, 1, 0 run as first, third, second.
        std::stable_sort(queue_.begin(), queue_.end(),
                         [](const Entry& a, const Entry& b) { return a.globalZ < b.globalZ; });
        needsSort_ = false;
    }
    // Commands may queue more (a custom command drawing a subtree); run until the queue is dry.
    std::vector<Entry> queue;
    // The swaps leave the members empty. What a custom command queues collects there with offsets
    // into new arrays, and the entries being replayed do not move under the loop.
    queue.swap(queue_);
    std::vector<Vertex> vertices;
    vertices.swap(vertices_);
    std::vector<std::uint16_t> indices;
    indices.swap(indices_);

    if (planning_) {
        executePlanned(queue, vertices, indices);
    } else {
        for (Entry& entry : queue) {
            if (auto* geometry = std::get_if<Geometry>(&entry.command)) {
                Rect rect;
                Color4F colour;
                if (isOpaquePlainRect(*geometry, vertices, rect, colour)) {
                    // In order: what was batched before it is drawn first.
                    drawPending();
                    // When the backend cannot fill, the rectangle falls through and is batched
                    // like any other quad.
                    if (backend_->fillRect(rect, colour)) continue;
                }
                // The batch is drawn early when the material changes or the vertices would no
                // longer fit 16-bit indices: 65000 waiting and 600 more pass 65536, so the 65000
                // go first.
                if (!batchVertices_.empty() &&
                    (!(geometry->material == batchMaterial_) ||
                     batchVertices_.size() + geometry->vertexCount > kMaxBatchVertices))
                    drawPending();
                if (batchVertices_.empty()) batchMaterial_ = geometry->material;
                // Indices are raised by the vertices already in the batch: behind one quad, 0, 1,
                // 2 become 4, 5, 6.
                const auto base = static_cast<std::uint16_t>(batchVertices_.size());
                batchVertices_.insert(batchVertices_.end(), vertices.begin() + geometry->firstVertex,
                                      vertices.begin() + geometry->firstVertex + geometry->vertexCount);
                for (std::uint32_t i = 0; i < geometry->indexCount; ++i)
                    batchIndices_.push_back(static_cast<std::uint16_t>(base + indices[geometry->firstIndex + i]));
                continue;
            }
            // Any other command changes state or draws for itself, so the geometry queued before
            // it has to reach the backend first.
            drawPending();
            if (auto* custom = std::get_if<CustomCommand>(&entry.command)) {
                if (custom->func) custom->func(*this, *backend_, custom->transform);
            } else if (auto* scissor = std::get_if<ScissorCommand>(&entry.command)) {
                backend_->scissor(*scissor);
            } else if (auto* stencil = std::get_if<StencilCommand>(&entry.command)) {
                backend_->stencil(*stencil);
            } else if (auto* target = std::get_if<RenderTargetCommand>(&entry.command)) {
                backend_->renderTarget(*target);
            } else if (auto* clear = std::get_if<ClearCommand>(&entry.command)) {
                backend_->clear(*clear);
            }
        }
    }
    drawPending();
    // Commands queued during the replay run in a further pass. They are sorted only among
    // themselves and come after everything in this pass, whatever their globalZ.
    if (!queue_.empty()) execute();
}

}  // namespace engine

namespace engine {

// Decides whether a scissor step is done by cutting triangles here instead of by the backend. A
// Begin qualifies only on the screen, with no stencil or backend scissor active, and when the next
// command that is not geometry is another scissor step. Begin, quad, quad, End is cut; Begin,
// quad, custom, End goes to the backend, because what the custom command draws would not be cut
// here.
bool Renderer::clipsOnCpu(const std::vector<Entry>& queue, std::size_t at) const
{
    const auto& scissor = std::get<ScissorCommand>(queue[at].command);
    // An End has to go the same way as its Begin, or the backend would end a scissor it never
    // began.
    if (scissor.step == ScissorCommand::Step::End) return cpuClip_;
    if (targetDepth_ != 0 || stencilDepth_ != 0 || scissorOn_) return false;
    for (std::size_t e = at + 1; e < queue.size(); ++e) {
        if (std::holds_alternative<Geometry>(queue[e].command)) continue;
        return std::holds_alternative<ScissorCommand>(queue[e].command);
    }
    // With no closing step left in this queue, the scissor may have to outlast it, so the backend
    // takes it.
    return false;
}

namespace {

// A vertex being cut, its colour in floats so that cut points interpolate it.
struct CutVertex {
    Vec2 position;
    float colour[4];
    Vec2 texCoord;
};

CutVertex cutVertex(const Vertex& v)
{
    return CutVertex{
        v.position, {float(v.color.r), float(v.color.g), float(v.color.b), float(v.color.a)}, v.texCoord};
}

// The point at fraction t of the way from a to b: t = 0.25 between x = 0 and x = 8 gives 2. Colour
// and texture coordinates take the same fraction, so the picture does not shift where it is cut.
CutVertex between(const CutVertex& a, const CutVertex& b, float t)
{
    CutVertex out;
    out.position = Vec2(a.position.x + (b.position.x - a.position.x) * t,
                        a.position.y + (b.position.y - a.position.y) * t);
    for (int i = 0; i < 4; ++i) out.colour[i] = a.colour[i] + (b.colour[i] - a.colour[i]) * t;
    out.texCoord = Vec2(a.texCoord.x + (b.texCoord.x - a.texCoord.x) * t,
                        a.texCoord.y + (b.texCoord.y - a.texCoord.y) * t);
    return out;
}

// Keeps the part of `polygon` on the inner side of one edge of the clip: x >= edge (axis 0,
// keepAbove) and so on. Cut points lie exactly on the edge.
void cutPolygon(std::vector<CutVertex>& polygon, std::vector<CutVertex>& out, int axis, float edge,
                bool keepAbove)
{
    out.clear();
    const auto coordinate = [axis](const CutVertex& v) { return axis == 0 ? v.position.x : v.position.y; };
    const auto inside = [&](const CutVertex& v) {
        return keepAbove ? coordinate(v) >= edge : coordinate(v) <= edge;
    };
    // Walks the polygon's sides in order, keeping inner corners and adding a point where a side
    // crosses the edge, so the winding is preserved. On a convex polygon each pass adds at most
    // one corner, so a triangle has at most 7 after four passes.
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const CutVertex& a = polygon[i];
        const CutVertex& b = polygon[(i + 1) % polygon.size()];
        const bool aIn = inside(a), bIn = inside(b);
        if (aIn) out.push_back(a);
        // One end is inside and the other is not, so their coordinates differ and the division
        // below is never by zero.
        if (aIn != bIn) {
            // A side from x = 2 to x = 10 cut at 4 gives t = 2 / 8 = 0.25. The coordinate is then
            // set to the edge itself, as interpolation may round slightly off it.
            CutVertex cut = between(a, b, (edge - coordinate(a)) / (coordinate(b) - coordinate(a)));
            (axis == 0 ? cut.position.x : cut.position.y) = edge;
            out.push_back(cut);
        }
    }
    polygon.swap(out);
}

}  // namespace

// Adds the visible part of a geometry to the segment: unchanged when it lies inside the clip,
// nothing when it lies outside, else as new triangles appended to the same arrays. Those arrays
// may grow and move, so pieces are kept as offsets, never as pointers.
void Renderer::clipInto(const Geometry& geometry, std::vector<Vertex>& vertices,
                        std::vector<std::uint16_t>& indices, std::vector<Geometry>& segment)
{
    // boundsOf() reads the first vertex without asking, so an empty geometry must stop here.
    if (geometry.vertexCount == 0) return;
    const VertexBounds box = boundsOf(vertices.data() + geometry.firstVertex, geometry.vertexCount);
    const float x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;
    const float cx0 = clipRect_.getMinX(), cx1 = clipRect_.getMaxX();
    const float cy0 = clipRect_.getMinY(), cy1 = clipRect_.getMaxY();
    if (x0 >= cx0 && x1 <= cx1 && y0 >= cy0 && y1 <= cy1) {
        segment.push_back(geometry);
        return;
    }
    // Geometry that only touches the clip from outside shares no area with it and is dropped as
    // well.
    if (x1 <= cx0 || x0 >= cx1 || y1 <= cy0 || y0 >= cy1) return;

    // Each triangle cut to the clip; what is left is a convex polygon, drawn as a fan.
    Geometry cut;
    cut.material = geometry.material;
    const auto start = [&] {
        cut.firstVertex = static_cast<std::uint32_t>(vertices.size());
        cut.firstIndex = static_cast<std::uint32_t>(indices.size());
        cut.vertexCount = 0;
        cut.indexCount = 0;
    };
    start();
    std::vector<CutVertex> polygon, scratch;
    // An incomplete triangle at the end of the indices is ignored.
    for (std::uint32_t i = 0; i + 2 < geometry.indexCount; i += 3) {
        polygon.clear();
        for (std::uint32_t k = 0; k < 3; ++k)
            polygon.push_back(
                cutVertex(vertices[geometry.firstVertex + indices[geometry.firstIndex + i + k]]));
        cutPolygon(polygon, scratch, 0, cx0, true);
        cutPolygon(polygon, scratch, 0, cx1, false);
        cutPolygon(polygon, scratch, 1, cy0, true);
        cutPolygon(polygon, scratch, 1, cy1, false);
        // Fewer than three corners enclose no area, which is what remains of a triangle outside
        // the clip.
        if (polygon.size() < 3) continue;
        // A full piece is closed and a new one begun, so that indices within a piece still fit 16
        // bits.
        if (cut.vertexCount + polygon.size() > kMaxBatchVertices) {
            segment.push_back(cut);
            start();
        }
        const auto base = static_cast<std::uint16_t>(cut.vertexCount);
        for (const CutVertex& c : polygon) {
            Color4B colour;
            std::uint8_t* channels[4] = {&colour.r, &colour.g, &colour.b, &colour.a};
            // Rounded to the nearest value, since a plain cast would turn 127.6 into 127 instead
            // of 128.
            for (int ch = 0; ch < 4; ++ch)
                *channels[ch] = static_cast<std::uint8_t>(std::clamp(std::lround(c.colour[ch]), 0l, 255l));
            vertices.push_back(Vertex{c.position, colour, c.texCoord});
        }
        // Every triangle of the fan starts at corner 0: five corners give (0, 1, 2), (0, 2, 3),
        // (0, 3, 4), which is 3 * (5 - 2) = 9 indices.
        for (std::size_t k = 1; k + 1 < polygon.size(); ++k)
            for (std::size_t corner : {std::size_t{0}, k, k + 1})
                indices.push_back(static_cast<std::uint16_t>(base + corner));
        cut.vertexCount += static_cast<std::uint32_t>(polygon.size());
        cut.indexCount += static_cast<std::uint32_t>(3 * (polygon.size() - 2));
    }
    if (cut.indexCount > 0) segment.push_back(cut);
}

// Gathers geometry into a segment until a command comes that the backend or a callback must
// handle, draws the segment, then runs that command. A scissor done by cutting does not end the
// segment, so geometry inside and outside it can be planned together.
void Renderer::executePlanned(std::vector<Entry>& queue, std::vector<Vertex>& vertices,
                              std::vector<std::uint16_t>& indices)
{
    std::vector<Geometry> segment;
    cpuClip_ = false;
    for (std::size_t e = 0; e < queue.size(); ++e) {
        Entry& entry = queue[e];
        if (auto* geometry = std::get_if<Geometry>(&entry.command)) {
            if (cpuClip_)
                clipInto(*geometry, vertices, indices, segment);
            else
                segment.push_back(*geometry);
            continue;
        }
        if (auto* scissor = std::get_if<ScissorCommand>(&entry.command); scissor && clipsOnCpu(queue, e)) {
            // At an End this only switches the cutting off; the backend hears of neither step.
            cpuClip_ = scissor->step == ScissorCommand::Step::Begin;
            if (cpuClip_) {
                // The pixels the backend's scissor would keep, rounded outward as it rounds them.
                const Rect& view = setup_.viewport;
                // Pixels per world point, or 1 when the world has no size to divide by. A 960
                // pixel wide view of 480 points gives 2: with the view at 0, a left edge at 10.3
                // points is pixel 20.6, goes down to 20 and comes back as 10 points.
                const float sx =
                    setup_.worldPoints.width > 0.f ? view.size.width / setup_.worldPoints.width : 1.f;
                const float sy =
                    setup_.worldPoints.height > 0.f ? view.size.height / setup_.worldPoints.height : 1.f;
                const Rect& r = scissor->rect;
                const float px0 = std::floor(view.origin.x + r.getMinX() * sx);
                const float py0 = std::floor(view.origin.y + r.getMinY() * sy);
                // The far edges never fall below the near ones, so a rectangle of negative size
                // becomes an empty clip.
                const float px1 = std::max(px0, std::ceil(view.origin.x + r.getMaxX() * sx));
                const float py1 = std::max(py0, std::ceil(view.origin.y + r.getMaxY() * sy));
                const float wx0 = (px0 - view.origin.x) / sx, wy0 = (py0 - view.origin.y) / sy;
                clipRect_ =
                    Rect(wx0, wy0, (px1 - view.origin.x) / sx - wx0, (py1 - view.origin.y) / sy - wy0);
            }
            continue;
        }
        // What follows may change the state or the target, so the geometry gathered so far is
        // drawn under the old one.
        drawPlanned(segment, vertices, indices);
        segment.clear();
        if (auto* clear = std::get_if<ClearCommand>(&entry.command);
            clear && frameClearPending_ && targetDepth_ == 0 && !scissorOn_ && stencilDepth_ == 0 &&
            clear->clearColor) {
            // A colour clear of the bare screen is held instead of sent, because drawPlanned() may
            // let the planner change its colour first. The whole command is kept, including its
            // stencil part.
            frameClearPending_ = false;
            frameClearHeld_ = true;
            frameClear_ = *clear;
            continue;
        }
        // A held clear came earlier in the queue, so it must reach the backend before this command
        // acts.
        releaseFrameClear();
        frameClearPending_ = false;
        if (auto* custom = std::get_if<CustomCommand>(&entry.command)) {
            if (custom->func) custom->func(*this, *backend_, custom->transform);
        } else if (auto* scissor = std::get_if<ScissorCommand>(&entry.command)) {
            scissorOn_ = scissor->step == ScissorCommand::Step::Begin;
            // Scissors do not nest: one the backend does replaces one being cut.
            cpuClip_ = false;
            backend_->scissor(*scissor);
        } else if (auto* stencil = std::get_if<StencilCommand>(&entry.command)) {
            // Ending level 2 leaves level 1 active; ending level 1 gives 0, which means no
            // stencil.
            stencilDepth_ = stencil->step == StencilCommand::Step::End ? stencil->level - 1 : stencil->level;
            backend_->stencil(*stencil);
        } else if (auto* target = std::get_if<RenderTargetCommand>(&entry.command)) {
            // Held at 0 or above, so an End without a Begin cannot make the screen look like a
            // render target to the tests against 0.
            targetDepth_ = std::max(0, targetDepth_ + (target->step == RenderTargetCommand::Step::Begin ? 1 : -1));
            backend_->renderTarget(*target);
        } else if (auto* clear = std::get_if<ClearCommand>(&entry.command)) {
            backend_->clear(*clear);
        }
    }
    drawPlanned(segment, vertices, indices);
    // A clear with no geometry after it is still waiting here and has to be sent before the replay
    // ends.
    releaseFrameClear();
}

void Renderer::releaseFrameClear()
{
    if (!frameClearHeld_) return;
    // The flag falls before the call, so a held clear is sent once. With none held the method does
    // nothing, and callers need not ask first.
    frameClearHeld_ = false;
    backend_->clear(frameClear_);
}

void Renderer::drawPlanned(std::vector<Geometry>& segment, const std::vector<Vertex>& vertices,
                           const std::vector<std::uint16_t>& indices)
{
    if (segment.empty()) return;
    DrawPlanner::View view;
    view.viewport = setup_.viewport;
    view.world = setup_.worldPoints;
    // True only on the screen with no scissor or stencil in the backend, as either could hide
    // pixels that a quad covers.
    view.exactCoverage = targetDepth_ == 0 && !scissorOn_ && stencilDepth_ == 0;
    // The ground's colour may become the clear only where the clear covers the world
    // alone: with bars beside it, they stay black.
    const bool clearIsWorld = setup_.viewport.origin == Vec2() && setup_.viewport.size == setup_.surfacePixels;
    // Null tells the planner that there is no clear whose colour it may change.
    Color4F* clear = frameClearHeld_ && view.exactCoverage && clearIsWorld ? &frameClear_.color : nullptr;
    const std::vector<DrawPlanner::Batch>& batches = planner_.plan(segment, vertices, indices, view, clear);
    // Must stand between planning and drawing: earlier, the planner's colour would come too late;
    // later, the clear would wipe out the batches.
    releaseFrameClear();
    for (const DrawPlanner::Batch& batch : batches) {
        batchMaterial_ = batch.material;
        for (const DrawPlanner::Piece& piece : batch.pieces) {
            // The pieces of a batch are laid end to end, each one's indices raised by the vertices
            // before it. drawPending() empties the arrays, so the next batch counts from 0 again.
            const auto base = static_cast<std::uint16_t>(batchVertices_.size());
            batchVertices_.insert(batchVertices_.end(), piece.vertices, piece.vertices + piece.vertexCount);
            for (std::uint32_t i = 0; i < piece.indexCount; ++i)
                batchIndices_.push_back(static_cast<std::uint16_t>(base + piece.indices[i]));
        }
        drawPending();
    }
}

}  // namespace engine
