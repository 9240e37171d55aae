// One frame of the open shop while its grid glides from the first row to the last and
// back (a flick the length of the content each way, so every one of the 36 cells comes
// by): the whole frame, culling, glide and drawing, on the null backend (the CPU's part
// alone) and on the GLES2 backend into an offscreen 720x1280 surface, waited for.
// Counters: draw calls and visible cells per frame, and the draw calls per visible
// cell, which tells whether the draws grow with what the grid shows.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/base/random.h"
#include "engine/base/ref_ptr.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "engine/platform/gl_view.h"
#include "engine/platform/sdl_gl_view.h"
#include "engine/render/gles2/gles2_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/app/space_director.h"
#include "game/shop/shop_layer.h"
#include "game/shop/shop_manager.h"

namespace {

constexpr int kWarmUpFrames = 30;

void useGameResources()
{
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(PRISMO_RESOURCE_DIR);
    // The game's stores (settings, shop file) go to a scratch folder, not the working directory.
    files.setWritablePath((std::filesystem::temp_directory_path() / "prismo-bench-shop").string() + "/");
    SpaceDirector::destroyInstance();
    files.setSearchPaths(SpaceDirector::getInstance()->getResourceSearchPaths());
    engine::Director::getInstance()->setContentScaleFactor(
        SpaceDirector::getInstance()->getContentScaleFactor());
}

void shopFrame(benchmark::State& state, bool gles2)
{
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::random::seed(11);
    engine::TextureCache::getInstance().removeAllTextures();
    engine::RefPtr<engine::SdlGLView> view;
    if (gles2) {
        view = engine::SdlGLView::create("shop-bench", engine::Size(720.f, 1280.f), true);
        if (!view) {
            state.SkipWithError("no offscreen GLES2 surface");
            return;
        }
        director->setOpenGLView(view.get());
        auto backend = engine::Gles2Backend::create();
        if (!backend) {
            state.SkipWithError("the GLES2 backend did not start");
            return;
        }
        director->setRenderBackend(std::move(backend));
    } else {
        director->setOpenGLView(engine::GLView::createHeadless(engine::Size(720.f, 1280.f)));
    }
    useGameResources();
    ShopManager::getInstance()->preload();

    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    ShopLayer* shop = ShopLayer::create();
    scene->addChild(shop);
    SPCollectionView* grid = shop->getGrid();
    const float length = grid->getContainer()->getContentSize().height;
    for (int i = 0; i < kWarmUpFrames; ++i) director->mainLoop(engine::Director::kFixedStep);

    float direction = -1.f;
    double drawCalls = 0.0, visibleCells = 0.0;
    for (auto _ : state) {
        if (grid->getInertionPoint() == engine::Vec2() && grid->getScrollSpeed() == engine::Vec2()) {
            // Down the whole content, then back up.
            grid->setInertionPoint(engine::Vec2(0.f, direction * length));
            direction = -direction;
        }
        director->mainLoop(engine::Director::kFixedStep);
        if (gles2) glFinish();
        drawCalls += director->getRenderer()->getFrameStats().drawCalls;
        for (SPCollectionViewCell* cell : grid->getCells()) visibleCells += cell->isVisible() ? 1.0 : 0.0;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = drawCalls / frames;
    state.counters["visible_cells"] = visibleCells / frames;
    state.counters["draws_per_cell"] = visibleCells > 0.0 ? drawCalls / visibleCells : 0.0;
    director->reset();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::UserDefault::destroyInstance();
}

void BM_ShopFrameGlidingNullBackend(benchmark::State& state)
{
    shopFrame(state, false);
}
void BM_ShopFrameGlidingGles2(benchmark::State& state)
{
    shopFrame(state, true);
}

BENCHMARK(BM_ShopFrameGlidingNullBackend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopFrameGlidingGles2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
