// One frame of a game in play (the menu tapped away, balls on their way), the whole
// frame waited for, on the GLES2 backend into an offscreen surface at the game's own
// 540x960 and at a tablet's 1536x2048. Pin it to one core: the software rasteriser then
// fills the pixels on the main thread, as a phone without a GPU to spare would.
//
// way:0 draws the old way (every command in its order), way:1 planned (the game's way),
// way:2 the floor, what the picture needs: the same frame planned, with every plain
// rectangle left out, so that only the whole-surface clear and the pictures' own
// triangles are filled (the flat ground, strips and panels then cost nothing but the
// clear, which makes the floor a little lower than any frame showing them can be).
// Counters: draw calls and vertices per frame.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "bench/game_bench_surface.h"
#include "engine/base/ref_ptr.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/sdl_gl_view.h"
#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "game/app/game.h"
#include "game/app/game_scene.h"
#include "game/gameplay/sp_physics_layer.h"

namespace {

constexpr int kWarmUpFrames = 90;

// The GLES2 backend with plain rectangles left undrawn.
class PicturesOnlyBackend : public engine::RenderBackend {
public:
    explicit PicturesOnlyBackend(std::unique_ptr<engine::RenderBackend> inner) : inner_(std::move(inner)) {}
    const char* getName() const override { return inner_->getName(); }
    void beginFrame(const engine::FrameSetup& setup) override { inner_->beginFrame(setup); }
    void endFrame() override { inner_->endFrame(); }
    void clear(const engine::ClearCommand& command) override { inner_->clear(command); }
    bool fillRect(const engine::Rect&, const engine::Color4F&) override { return true; }
    void draw(const engine::DrawBatch& batch) override
    {
        if (!batch.material.plainColour) inner_->draw(batch);
    }
    void scissor(const engine::ScissorCommand& command) override { inner_->scissor(command); }
    void stencil(const engine::StencilCommand& command) override { inner_->stencil(command); }
    void renderTarget(const engine::RenderTargetCommand& command) override { inner_->renderTarget(command); }
    int getMaxTextureSize() const override { return inner_->getMaxTextureSize(); }
    engine::TextureId createTexture(int width, int height, const std::uint8_t* pixels) override
    {
        return inner_->createTexture(width, height, pixels);
    }
    void updateTexture(engine::TextureId texture, int width, int height, const std::uint8_t* pixels) override
    {
        inner_->updateTexture(texture, width, height, pixels);
    }
    void updateTextureRegion(engine::TextureId texture, int x, int y, int width, int height,
                             const std::uint8_t* pixels) override
    {
        inner_->updateTextureRegion(texture, x, y, width, height, pixels);
    }
    void deleteTexture(engine::TextureId texture) override { inner_->deleteTexture(texture); }
    engine::RenderTargetId createRenderTarget(int width, int height, engine::TextureId& colour) override
    {
        return inner_->createRenderTarget(width, height, colour);
    }
    void deleteRenderTarget(engine::RenderTargetId target) override { inner_->deleteRenderTarget(target); }
    bool readPixels(engine::RenderTargetId target, int width, int height, std::vector<std::uint8_t>& rgba) override
    {
        return inner_->readPixels(target, width, height, rgba);
    }
    engine::ProgramId createProgram(const std::string& vertex, const std::string& fragment) override
    {
        return inner_->createProgram(vertex, fragment);
    }
    void deleteProgram(engine::ProgramId program) override { inner_->deleteProgram(program); }

private:
    std::unique_ptr<engine::RenderBackend> inner_;
};

std::unique_ptr<engine::RenderBackend> picturesOnly(std::unique_ptr<engine::RenderBackend> backend)
{
    return std::make_unique<PicturesOnlyBackend>(std::move(backend));
}

void BM_PlayingFrameGles2(benchmark::State& state)
{
    const engine::Size size = state.range(0) == 0 ? engine::Size(540.f, 960.f) : engine::Size(1536.f, 2048.f);
    const int way = static_cast<int>(state.range(1));
    engine::RefPtr<engine::SdlGLView> view;
    if (!prismo::bench::openGameSurface(state, size, true, view, way == 2 ? picturesOnly : nullptr)) return;
    engine::Director* director = engine::Director::getInstance();
    director->getRenderer()->setPlanning(way != 0);
    SPPhysicsLayer::setStepAccumulator(0.0);
    Game::getInstance()->setDidShowLoading(true);
    Game::getInstance()->setDidSeeLogoAnimationStart(true);
    director->runWithScene(GameScene::createScene());
    for (int i = 0; i < 10; ++i) director->mainLoop(engine::Director::kFixedStep);
    // A tap on the field starts the game.
    const engine::Vec2 field(0.5f * size.width, 0.4f * size.height);
    director->getEventDispatcher()->queueTouch(engine::EventDispatcher::TouchPhase::BEGAN, 0, field);
    director->mainLoop(engine::Director::kFixedStep);
    director->getEventDispatcher()->queueTouch(engine::EventDispatcher::TouchPhase::ENDED, 0, field);
    for (int i = 0; i < kWarmUpFrames; ++i) director->mainLoop(engine::Director::kFixedStep);
    glFinish();

    double drawCalls = 0.0, vertices = 0.0;
    for (auto _ : state) {
        director->mainLoop(engine::Director::kFixedStep);
        glFinish();
        drawCalls += director->getRenderer()->getFrameStats().drawCalls;
        vertices += director->getRenderer()->getFrameStats().vertices;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = drawCalls / frames;
    state.counters["vertices"] = vertices / frames;
    prismo::bench::closeGameSurface();
}

BENCHMARK(BM_PlayingFrameGles2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ArgNames({"tablet", "way"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Iterations(300);

}  // namespace
