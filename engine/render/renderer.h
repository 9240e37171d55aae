#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "engine/render/draw_planner.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_command.h"

namespace engine {

// Queues what the scene draws while it is visited and executes it in order at the end
// of the frame. Consecutive triangle draws (quads included) with the same material
// become one draw call; every draw call and vertex is counted.
class Renderer {
public:
    explicit Renderer(std::unique_ptr<RenderBackend> backend);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    RenderBackend& getBackend() { return *backend_; }
    void setBackend(std::unique_ptr<RenderBackend> backend);
    // Changes with every new backend: handles made by an earlier one mean nothing now.
    std::uint64_t getBackendSerial() const { return backendSerial_; }

    // Queues quads given in node space; `transform` takes them to world space now.
    void addQuads(const Quad* quads, std::size_t count, const AffineTransform& transform,
                  const Material& material, float globalZOrder = 0.f);
    void addQuad(const Quad& quad, const AffineTransform& transform, const Material& material,
                 float globalZOrder = 0.f)
    {
        addQuads(&quad, 1, transform, material, globalZOrder);
    }
    // Queues an indexed triangle list in node space.
    void addTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                      std::size_t indexCount, const AffineTransform& transform, const Material& material,
                      float globalZOrder = 0.f);
    void addCustom(CustomCommand command, float globalZOrder = 0.f);
    void addScissor(const ScissorCommand& command, float globalZOrder = 0.f);
    void addStencil(const StencilCommand& command, float globalZOrder = 0.f);
    void addRenderTarget(const RenderTargetCommand& command, float globalZOrder = 0.f);
    void addClear(const ClearCommand& command, float globalZOrder = 0.f);

    // Draws through the backend at once and counts it; for custom commands.
    void submit(const DrawBatch& batch);

    // A texture whose pixels are not there yet. At the end of a frame after the first, the
    // first deferred texture is started (`start`: its decoding begins away from the frame)
    // and, at the end of a later frame when `ready` says so, loaded (`load` puts the pixels
    // in); a draw that reads a texture not loaded yet loads it at once, waiting for it.
    // What the first frame does not show thus never holds it back, nor a later frame long.
    struct DeferredTexture {
        TextureId texture = 0;
        std::function<void()> start;
        std::function<bool()> ready;
        std::function<void()> load;
        bool started = false;
    };
    void deferTexture(DeferredTexture deferred);
    // Drops a deferred load (its texture went first).
    void forgetDeferredTexture(TextureId texture);
    std::size_t getDeferredTextureCount() const { return deferred_.size(); }

    // One frame: begin, execute the queue (stably ordered by global z), end.
    void beginFrame(const FrameSetup& setup);
    void render();
    void endFrame();

    // Executes what is queued so far without ending the frame (a render texture that
    // must be read back at once).
    void flush();

    const FrameSetup& getFrameSetup() const { return setup_; }
    // The stats of the last finished frame, and of the one being drawn.
    const RenderStats& getFrameStats() const { return lastStats_; }
    const RenderStats& getCurrentStats() const { return stats_; }
    std::uint64_t getTotalDrawCalls() const { return totalDrawCalls_; }
    std::uint64_t getFramesRendered() const { return framesRendered_; }
    void resetStats();

    std::size_t getQueuedCommandCount() const { return queue_.size(); }

    // Whether the queue is planned before it is drawn (on by default): hidden draws left
    // out, the flat ground cleared and filled untextured, draws of one material gathered
    // into one call wherever nothing between them overlaps (see DrawPlanner). Off, every
    // command is executed in its order as it comes, consecutive equal materials merged:
    // the same pixels, drawn the longer way.
    void setPlanning(bool enabled) { planning_ = enabled; }
    bool isPlanning() const { return planning_; }

private:
    using Geometry = QueuedGeometry;
    using Command = std::variant<Geometry, CustomCommand, ScissorCommand, StencilCommand, RenderTargetCommand,
                                 ClearCommand>;
    struct Entry {
        float globalZ = 0.f;
        Command command;
    };

    void push(float globalZ, Command command);
    // Whether `geometry` is one axis-aligned quad of one opaque plain colour, and where.
    static bool isOpaquePlainRect(const Geometry& geometry, const std::vector<Vertex>& vertices, Rect& rect,
                                  Color4F& colour);
    void execute();
    void executePlanned(std::vector<Entry>& queue, std::vector<Vertex>& vertices,
                        std::vector<std::uint16_t>& indices);
    // Whether the scissor step at queue[at] can be done by cutting the geometry it holds
    // instead: on the screen, with nothing but geometry up to its end.
    bool clipsOnCpu(const std::vector<Entry>& queue, std::size_t at) const;
    // The part of `geometry` inside clipRect_, added to `segment`.
    void clipInto(const Geometry& geometry, std::vector<Vertex>& vertices,
                  std::vector<std::uint16_t>& indices, std::vector<Geometry>& segment);
    void drawPlanned(std::vector<Geometry>& segment, const std::vector<Vertex>& vertices,
                     const std::vector<std::uint16_t>& indices);
    void releaseFrameClear();
    void drawPending();
    void loadDeferred(TextureId texture);
    void advanceDeferred();

    std::unique_ptr<RenderBackend> backend_;
    std::uint64_t backendSerial_ = 1;
    FrameSetup setup_;
    std::vector<Entry> queue_;
    bool needsSort_ = false;
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;  // relative to the geometry's first vertex
    // The batch being merged while the queue executes.
    std::vector<Vertex> batchVertices_;
    std::vector<std::uint16_t> batchIndices_;
    Material batchMaterial_;
    bool planning_ = true;
    DrawPlanner planner_;
    // Where drawing goes while a planned queue executes.
    int targetDepth_ = 0;
    bool scissorOn_ = false;
    // A scissor done by cutting geometry (world points): draws on both sides of it then
    // plan and batch together.
    bool cpuClip_ = false;
    Rect clipRect_;
    int stencilDepth_ = 0;
    // The frame's own clear, held back until the draws after it are planned (it may take
    // the colour of their flat ground).
    bool frameClearHeld_ = false;
    bool frameClearPending_ = false;
    ClearCommand frameClear_;
    RenderStats stats_;
    RenderStats lastStats_;
    std::uint64_t totalDrawCalls_ = 0;
    std::uint64_t framesRendered_ = 0;
    std::vector<DeferredTexture> deferred_;
};

}  // namespace engine
