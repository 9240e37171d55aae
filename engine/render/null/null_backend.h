#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/render/render_backend.h"

namespace engine {

// A backend with no graphics API behind it: it keeps the handles it gave out and
// counts what it was asked to do, so logic tests and benchmarks run without a display.
class NullBackend : public RenderBackend {
public:
    struct Counters {
        std::uint64_t frames = 0;
        std::uint64_t draws = 0;
        std::uint64_t vertices = 0;
        std::uint64_t clears = 0;
        std::uint64_t scissorSteps = 0;
        std::uint64_t stencilSteps = 0;
        std::uint64_t renderTargetSteps = 0;
    };

    const char* getName() const override { return "null"; }

    void beginFrame(const FrameSetup& setup) override;
    void endFrame() override {}
    void clear(const ClearCommand& command) override;
    void draw(const DrawBatch& batch) override;
    void scissor(const ScissorCommand& command) override;
    void stencil(const StencilCommand& command) override;
    void renderTarget(const RenderTargetCommand& command) override;

    // As many phones' graphics chips have; tests may set another.
    static constexpr int kDefaultMaxTextureSize = 8192;
    int getMaxTextureSize() const override { return maxTextureSize_; }
    void setMaxTextureSize(int size) { maxTextureSize_ = size; }

    TextureId createTexture(int width, int height, const std::uint8_t* pixels) override;
    void updateTexture(TextureId texture, int width, int height, const std::uint8_t* pixels) override;
    void deleteTexture(TextureId texture) override;
    RenderTargetId createRenderTarget(int width, int height, TextureId& colorTexture) override;
    void deleteRenderTarget(RenderTargetId target) override;
    bool readPixels(RenderTargetId target, int width, int height, std::vector<std::uint8_t>& rgba) override;
    ProgramId createProgram(const std::string& vertexSource, const std::string& fragmentSource) override;
    void deleteProgram(ProgramId program) override;

    const Counters& getCounters() const { return counters_; }
    // The pixel size of a live texture; (0, 0) for an unknown id.
    Size getTextureSize(TextureId texture) const;
    std::size_t getLiveTextureCount() const { return textures_.size(); }
    const FrameSetup& getFrameSetup() const { return setup_; }
    bool isScissorEnabled() const { return scissorEnabled_; }
    const Rect& getScissorRect() const { return scissorRect_; }

private:
    Counters counters_;
    FrameSetup setup_;
    std::map<TextureId, Size> textures_;
    std::map<RenderTargetId, TextureId> targets_;
    TextureId nextTexture_ = 1;
    RenderTargetId nextTarget_ = 1;
    ProgramId nextProgram_ = program::kFirstCustom;
    int maxTextureSize_ = kDefaultMaxTextureSize;
    bool scissorEnabled_ = false;
    Rect scissorRect_;
};

}  // namespace engine
