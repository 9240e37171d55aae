#pragma once

#include <GLES2/gl2.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/render/gles2/gles2_program.h"
#include "engine/render/render_backend.h"

namespace engine {

// The OpenGL ES 2.0 backend. Needs the context current (an SdlGLView's) whenever it is
// made, used or destroyed.
class Gles2Backend : public RenderBackend {
public:
    // Null (and one log line) when there is no current GLES2 context or its programs fail.
    static std::unique_ptr<Gles2Backend> create();
    ~Gles2Backend() override;

    const char* getName() const override { return "gles2"; }

    void beginFrame(const FrameSetup& setup) override;
    void endFrame() override;
    void clear(const ClearCommand& command) override;
    bool fillRect(const Rect& worldRect, const Color4F& color) override;
    void draw(const DrawBatch& batch) override;
    void scissor(const ScissorCommand& command) override;
    void stencil(const StencilCommand& command) override;
    void renderTarget(const RenderTargetCommand& command) override;

    int getMaxTextureSize() const override { return maxTextureSize_; }
    TextureId createTexture(int width, int height, const std::uint8_t* pixels) override;
    void updateTexture(TextureId texture, int width, int height, const std::uint8_t* pixels) override;
    void updateTextureRegion(TextureId texture, int x, int y, int width, int height,
                             const std::uint8_t* pixels) override;
    void deleteTexture(TextureId texture) override;
    RenderTargetId createRenderTarget(int width, int height, TextureId& colorTexture) override;
    void deleteRenderTarget(RenderTargetId target) override;
    // Target 0 reads the screen's back buffer.
    bool readPixels(RenderTargetId target, int width, int height, std::vector<std::uint8_t>& rgba) override;
    ProgramId createProgram(const std::string& vertexSource, const std::string& fragmentSource) override;
    void deleteProgram(ProgramId program) override;

private:
    struct StencilLevel {
        GLuint bit = 1;
        bool inverted = false;
        float alphaThreshold = 1.f;
        bool drawingMask = false;
    };
    // Where drawing goes, how world points map onto it, and its scissor and clipping.
    struct Surface {
        GLuint framebuffer = 0;
        Rect viewport;  // pixels
        Size world;     // points
        bool scissorEnabled = false;
        Rect scissorPixels;
        std::vector<StencilLevel> stencil;
        // Drawing into a target that is gone goes nowhere.
        bool discard = false;
    };
    struct Target {
        GLuint framebuffer = 0;
        GLuint stencil = 0;
        TextureId texture = 0;
        int width = 0;
        int height = 0;
    };

    // A program and blend the driver compiles on the first draw that needs them.
    struct WarmUp {
        ProgramId program;
        BlendFunc blend;
    };

    Gles2Backend() = default;
    bool init();
    // Compiles one of the built-in programs; false (and a log line) when the driver refuses it.
    bool buildProgram(ProgramId id);
    void warmUpNext();
    // The frame's clear of the whole surface, colour only.
    void clearFrame(const Color4F& colour);
    // The frame's clear in black, when nothing gave it a colour before it is needed.
    void settleFrameClear();
    void resetState();
    void applySurface();
    void applyStencil();
    Gles2Program* programFor(const Material& material, float& alphaThreshold);
    void useProgram(Gles2Program& program);

    std::map<ProgramId, std::unique_ptr<Gles2Program>> programs_;
    // What is left to compile ahead of need, one step at the start of each frame.
    std::vector<WarmUp> warmUps_;
    std::set<ProgramId> refusedPrograms_;
    std::uint64_t framesBegun_ = 0;
    ProgramId nextProgram_ = program::kFirstCustom;
    std::map<TextureId, GLuint> textures_;
    TextureId nextTexture_ = 1;
    // The driver's limit, read when the backend starts.
    int maxTextureSize_ = 64;
    std::map<RenderTargetId, Target> targets_;
    RenderTargetId nextTarget_ = 1;
    GLuint whiteTexture_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;

    Surface surface_;
    // Nothing has touched the screen since the frame's own clear.
    bool screenJustCleared_ = false;
    // beginFrame's clear is still to be done.
    bool frameClearPending_ = false;
    std::vector<Surface> surfaceStack_;
    // Bumped whenever the projection changes; programs compare it with theirs.
    unsigned projectionVersion_ = 1;
    float projection_[16] = {};
    GLuint boundTexture_ = 0;
    GLuint usedProgram_ = 0;
    BlendFunc blend_{0xFFFFFFFFu, 0xFFFFFFFFu};
};

}  // namespace engine
