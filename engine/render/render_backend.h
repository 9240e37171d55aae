#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/render_command.h"

namespace engine {

// One indexed draw, already batched by the renderer: world-space vertices in points.
struct DrawBatch {
    const Vertex* vertices = nullptr;
    std::size_t vertexCount = 0;
    // Indices into `vertices`; empty for a non-indexed draw of every vertex in order.
    const std::uint16_t* indices = nullptr;
    std::size_t indexCount = 0;
    Primitive primitive = Primitive::Triangles;
    Material material;
};

// How a frame maps the world onto the surface.
struct FrameSetup {
    // Surface (window or offscreen) size in pixels.
    Size surfacePixels;
    // Where the world is drawn on the surface, in pixels from the lower-left corner.
    Rect viewport;
    // The world coordinate range shown in the viewport, in points (the design size).
    Size worldPoints;
    Color4F clearColor{0.f, 0.f, 0.f, 1.f};
};

// What the renderer asks of a graphics API. The real one is GLES2; the null one
// only counts, for tests and benchmarks that need no display.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual const char* getName() const = 0;

    virtual void beginFrame(const FrameSetup& setup) = 0;
    virtual void endFrame() = 0;

    virtual void clear(const ClearCommand& command) = 0;
    // Fills a rectangle given in world points with one opaque colour, exactly the pixels a
    // quad of it would cover, without shading them; false (nothing done) when it cannot,
    // and the quad is drawn instead.
    virtual bool fillRect(const Rect& /*worldRect*/, const Color4F& /*color*/) { return false; }
    virtual void draw(const DrawBatch& batch) = 0;
    virtual void scissor(const ScissorCommand& command) = 0;
    virtual void stencil(const StencilCommand& command) = 0;
    virtual void renderTarget(const RenderTargetCommand& command) = 0;

    // The longest side a texture or render target may have (GL_MAX_TEXTURE_SIZE for GLES2).
    // Asked for a larger one, createTexture and createRenderTarget make none and log a line.
    virtual int getMaxTextureSize() const = 0;

    // Textures are RGBA, 8 bits a channel, rows from the top. `pixels` may be null
    // for a texture whose content comes later (a render target's).
    virtual TextureId createTexture(int width, int height, const std::uint8_t* pixels) = 0;
    virtual void updateTexture(TextureId texture, int width, int height, const std::uint8_t* pixels) = 0;
    // Replaces the pixels of a rectangle (x, y from the top-left) of a texture; `pixels`
    // hold width x height RGBA texels. A backend that holds no pixels ignores it.
    virtual void updateTextureRegion(TextureId /*texture*/, int /*x*/, int /*y*/, int /*width*/,
                                     int /*height*/, const std::uint8_t* /*pixels*/)
    {
    }
    virtual void deleteTexture(TextureId texture) = 0;

    // A render target drawing into a new texture of the given pixel size; its texture id goes
    // to `colorTexture`. 0 when the backend cannot make one.
    virtual RenderTargetId createRenderTarget(int width, int height, TextureId& colorTexture) = 0;
    // The colour texture outlives its target (sprites may still show it) until deleteTexture.
    virtual void deleteRenderTarget(RenderTargetId target) = 0;
    // Reads the pixels of a render target (RGBA, rows from the top). False when the
    // backend holds no pixels (the null backend) or the target is unknown.
    virtual bool readPixels(RenderTargetId target, int width, int height,
                            std::vector<std::uint8_t>& rgba) = 0;

    // Compiles a program from GLSL ES sources; 0 (and one log line) when it fails.
    virtual ProgramId createProgram(const std::string& vertexSource, const std::string& fragmentSource) = 0;
    virtual void deleteProgram(ProgramId program) = 0;

protected:
    // True for a size within getMaxTextureSize(); false, and one log line naming the size,
    // for one beyond it (and for an empty one, silently).
    bool canMakeTexture(int width, int height) const;
};

}  // namespace engine
