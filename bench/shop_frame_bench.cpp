// One frame of the open shop while its grid glides from the first row to the last and
// back (a flick the length of the content each way, so every one of the 36 cells comes
// by): the whole frame, culling, glide and drawing, on the null backend (the CPU's part
// alone) and on the GLES2 backend into an offscreen 720x1280 surface, waited for.
// Counters: draw calls and visible cells per frame, and the draw calls per visible
// cell, which tells whether the draws grow with what the grid shows. planned:0 is the
// same frame drawn the old way, each command in its order.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>


#include "bench/game_bench_surface.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/sdl_gl_view.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/shop/shop_layer.h"
#include "game/shop/shop_manager.h"

namespace {

constexpr int kWarmUpFrames = 30;

void shopFrame(benchmark::State& state, bool gles2)
{
    engine::Director* director = engine::Director::getInstance();
    engine::RefPtr<engine::SdlGLView> view;
    if (!prismo::bench::openGameSurface(state, engine::Size(720.f, 1280.f), gles2, view)) return;
    // planned:0 draws the old way, each command in its order, for the same frames.
    director->getRenderer()->setPlanning(state.range(0) != 0);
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
    prismo::bench::closeGameSurface();
}

void BM_ShopFrameGlidingNullBackend(benchmark::State& state)
{
    shopFrame(state, false);
}
void BM_ShopFrameGlidingGles2(benchmark::State& state)
{
    shopFrame(state, true);
}

BENCHMARK(BM_ShopFrameGlidingNullBackend)->Unit(benchmark::kMicrosecond)->ArgName("planned")->Arg(1);
BENCHMARK(BM_ShopFrameGlidingGles2)->Unit(benchmark::kMillisecond)->UseRealTime()->ArgName("planned")->Arg(0)->Arg(1);

}  // namespace
