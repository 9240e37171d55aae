#include "engine/render/renderer.h"

#include <algorithm>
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
            const auto base = static_cast<std::uint16_t>(q * 4);
            for (const Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr})
                vertices_.push_back(Vertex{transform.apply(v->position), v->color, v->texCoord});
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
    if (batch.vertexCount == 0) return;
    if (!deferred_.empty() && batch.material.texture) loadDeferred(batch.material.texture);
    backend_->draw(batch);
    ++stats_.drawCalls;
    stats_.vertices += static_cast<std::uint32_t>(batch.vertexCount);
    ++totalDrawCalls_;
}

void Renderer::beginFrame(const FrameSetup& setup)
{
    setup_ = setup;
    stats_ = RenderStats{};
    targetDepth_ = 0;
    scissorOn_ = false;
    stencilDepth_ = 0;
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
    execute();
    backend_->endFrame();
    lastStats_ = stats_;
    const bool first = framesRendered_ == 0;
    ++framesRendered_;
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
    colour = Color4F(plain.r / 255.f, plain.g / 255.f, plain.b / 255.f, 1.f);
    return true;
}

void Renderer::execute()
{
    if (queue_.empty()) return;
    if (needsSort_) {
        std::stable_sort(queue_.begin(), queue_.end(),
                         [](const Entry& a, const Entry& b) { return a.globalZ < b.globalZ; });
        needsSort_ = false;
    }
    // Commands may queue more (a custom command drawing a subtree); run until the queue is dry.
    std::vector<Entry> queue;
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
                    if (backend_->fillRect(rect, colour)) continue;
                }
                if (!batchVertices_.empty() &&
                    (!(geometry->material == batchMaterial_) ||
                     batchVertices_.size() + geometry->vertexCount > kMaxBatchVertices))
                    drawPending();
                if (batchVertices_.empty()) batchMaterial_ = geometry->material;
                const auto base = static_cast<std::uint16_t>(batchVertices_.size());
                batchVertices_.insert(batchVertices_.end(), vertices.begin() + geometry->firstVertex,
                                      vertices.begin() + geometry->firstVertex + geometry->vertexCount);
                for (std::uint32_t i = 0; i < geometry->indexCount; ++i)
                    batchIndices_.push_back(static_cast<std::uint16_t>(base + indices[geometry->firstIndex + i]));
                continue;
            }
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
    if (!queue_.empty()) execute();
}

}  // namespace engine

namespace engine {

void Renderer::executePlanned(std::vector<Entry>& queue, const std::vector<Vertex>& vertices,
                              const std::vector<std::uint16_t>& indices)
{
    std::vector<Geometry> segment;
    for (Entry& entry : queue) {
        if (auto* geometry = std::get_if<Geometry>(&entry.command)) {
            segment.push_back(*geometry);
            continue;
        }
        drawPlanned(segment, vertices, indices);
        segment.clear();
        if (auto* clear = std::get_if<ClearCommand>(&entry.command);
            clear && frameClearPending_ && targetDepth_ == 0 && !scissorOn_ && stencilDepth_ == 0 &&
            clear->clearColor) {
            frameClearPending_ = false;
            frameClearHeld_ = true;
            frameClear_ = *clear;
            continue;
        }
        releaseFrameClear();
        frameClearPending_ = false;
        if (auto* custom = std::get_if<CustomCommand>(&entry.command)) {
            if (custom->func) custom->func(*this, *backend_, custom->transform);
        } else if (auto* scissor = std::get_if<ScissorCommand>(&entry.command)) {
            scissorOn_ = scissor->step == ScissorCommand::Step::Begin;
            backend_->scissor(*scissor);
        } else if (auto* stencil = std::get_if<StencilCommand>(&entry.command)) {
            stencilDepth_ = stencil->step == StencilCommand::Step::End ? stencil->level - 1 : stencil->level;
            backend_->stencil(*stencil);
        } else if (auto* target = std::get_if<RenderTargetCommand>(&entry.command)) {
            targetDepth_ = std::max(0, targetDepth_ + (target->step == RenderTargetCommand::Step::Begin ? 1 : -1));
            backend_->renderTarget(*target);
        } else if (auto* clear = std::get_if<ClearCommand>(&entry.command)) {
            backend_->clear(*clear);
        }
    }
    drawPlanned(segment, vertices, indices);
    releaseFrameClear();
}

void Renderer::releaseFrameClear()
{
    if (!frameClearHeld_) return;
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
    view.exactCoverage = targetDepth_ == 0 && !scissorOn_ && stencilDepth_ == 0;
    // The ground's colour may become the clear only where the clear covers the world
    // alone: with bars beside it, they stay black.
    const bool clearIsWorld = setup_.viewport.origin == Vec2() && setup_.viewport.size == setup_.surfacePixels;
    Color4F* clear = frameClearHeld_ && view.exactCoverage && clearIsWorld ? &frameClear_.color : nullptr;
    const std::vector<DrawPlanner::Batch>& batches = planner_.plan(segment, vertices, indices, view, clear);
    releaseFrameClear();
    for (const DrawPlanner::Batch& batch : batches) {
        batchMaterial_ = batch.material;
        for (const DrawPlanner::Piece& piece : batch.pieces) {
            const auto base = static_cast<std::uint16_t>(batchVertices_.size());
            batchVertices_.insert(batchVertices_.end(), piece.vertices, piece.vertices + piece.vertexCount);
            for (std::uint32_t i = 0; i < piece.indexCount; ++i)
                batchIndices_.push_back(static_cast<std::uint16_t>(base + piece.indices[i]));
        }
        drawPending();
    }
}

}  // namespace engine
