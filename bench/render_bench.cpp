// A full frame of 1 000 sprites from four textures, drawn by the GLES2 backend into an
// offscreen 720x1280 surface and waited for. Two orders: grouped by texture (the
// batcher's good case, four draw calls) and shuffled (nearly a draw call a sprite).

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/base/random.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/sdl_gl_view.h"
#include "engine/render/gles2/gles2_backend.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace {

using namespace engine;

constexpr int kSprites = 1000;
constexpr int kTextures = 4;

// The cache key carries the index, so each texture is stored under a name of its own.
Texture2D* ballTexture(int index)
{
    // A 64x64 disc, a different colour each, soft-edged so blending does real work.
    std::vector<std::uint8_t> rgba(64u * 64u * 4u);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // With 64 pixels a side, 31.5 is the midpoint between pixels 0 and 63, so the disc is
            // symmetric.
            const float dx = static_cast<float>(x) - 31.5f, dy = static_cast<float>(y) - 31.5f;
            // Opaque up to 31 pixels from the centre and empty from 32 on, with a one-pixel ramp
            // between: at distance 31.5 inside is 0.5 and the alpha 127.
            const float inside = std::clamp(32.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            const auto a = static_cast<std::uint8_t>(inside * 255.f);
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 64u + static_cast<std::size_t>(x)) * 4u];
            // Colour is already multiplied by alpha. Bit 0 of the index switches red and bit 1
            // green, with blue on in all four: 0 is blue, 1 magenta, 2 cyan, 3 white.
            p[0] = static_cast<std::uint8_t>(a * (index & 1));
            p[1] = static_cast<std::uint8_t>(a * ((index >> 1) & 1));
            p[2] = a;
            p[3] = a;
        }
    Image* image = Image::create();
    image->initWithRawData(std::move(rgba), 64, 64, true);
    return TextureCache::getInstance().addImage(image, "bench-ball-" + std::to_string(index));
}

void renderFrame(benchmark::State& state, bool grouped)
{
    Director* director = Director::getInstance();
    director->reset();
    // A fixed seed makes positions, angles and opacities repeat from run to run.
    random::seed(11);
    RefPtr<SdlGLView> view = SdlGLView::create("render-bench", Size(720.f, 1280.f), true);
    if (!view) {
        state.SkipWithError("no offscreen GLES2 surface");
        return;
    }
    director->setOpenGLView(view.get());
    // The backend is made after the view, as GLES calls need a context to work on.
    auto backend = Gles2Backend::create();
    if (!backend) {
        state.SkipWithError("the GLES2 backend did not start");
        return;
    }
    director->setRenderBackend(std::move(backend));
    Scene* scene = Scene::create();
    director->runWithScene(scene);

    std::vector<int> order(kSprites);
    // Both formulas use each texture 250 times, so the two runs differ in order and not in texture
    // mix. Grouped, sprites 0 to 249 get texture 0 and 750 to 999 get texture 3.
    for (int i = 0; i < kSprites; ++i)
        order[static_cast<std::size_t>(i)] = grouped ? i * kTextures / kSprites : i % kTextures;
    if (!grouped) std::shuffle(order.begin(), order.end(), random::generator());
    Texture2D* textures[kTextures];
    for (int t = 0; t < kTextures; ++t) textures[t] = ballTexture(t);
    for (int index : order) {
        Sprite* sprite = Sprite::createWithTexture(textures[index]);
        sprite->setPosition(random::real(0.f, 720.f), random::real(0.f, 1280.f));
        sprite->setRotation(random::real(0.f, 360.f));
        sprite->setOpacity(static_cast<std::uint8_t>(random::range(128, 255)));
        scene->addChild(sprite);
    }

    // One untimed frame, so that work done only on a first draw stays out of the measurement.
    director->mainLoop(Director::kFixedStep);
    glFinish();
    for (auto _ : state) {
        director->mainLoop(Director::kFixedStep);
        // Count the GPU's part too: the frame is done when the pixels are.
        glFinish();
    }
    // Read after the loop, so these counts describe the last frame; they must be taken before the
    // reset below.
    const RenderStats& stats = director->getRenderer()->getFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["vertices"] = stats.vertices;
    // A rate counter is divided by the elapsed time: 500 iterations in 2 seconds show as 250.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    director->reset();
    TextureCache::getInstance().removeAllTextures();
}

void BM_RenderFrame1000Sprites4TexturesGrouped(benchmark::State& state)
{
    renderFrame(state, true);
}
void BM_RenderFrame1000Sprites4TexturesShuffled(benchmark::State& state)
{
    renderFrame(state, false);
}

// Wall time is measured because waiting in glFinish need not use CPU time.
BENCHMARK(BM_RenderFrame1000Sprites4TexturesGrouped)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderFrame1000Sprites4TexturesShuffled)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
