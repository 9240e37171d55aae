// One gameplay frame held against the Box2D steps inside it. The gameplay layer's
// whole update (the platform, two world steps with their contacts, tails, tunnel,
// power-up roll, firing, losses and the sweep) is timed around the call, and Box2D's
// own step profile says how much of it the two steps took. The ratio of the two is
// what the game adds around its own physics: both are read from the same frames of
// the same running game, so nothing drifts apart.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <filesystem>

#include "engine/base/random.h"
#include "engine/io/file_utils.h"
#include "engine/platform/gl_view.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/app/space_director.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gameplayb2d.h"

namespace {

using Clock = std::chrono::steady_clock;

// Frames measured on one running field, after it has settled.
constexpr int kMeasuredFrames = 300;
constexpr int kWarmUpFrames = 60;

Gameplayb2d* buildField(int balls)
{
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::random::seed(11);
    SPPhysicsLayer::setStepAccumulator(0.0);
    director->setOpenGLView(engine::GLView::createHeadless(engine::Size(540, 960)));
    static bool resourcesSet = false;
    if (!resourcesSet) {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(PRISMO_RESOURCE_DIR);
        // The game's stores (settings, shop file) go to a scratch folder, not the working directory.
        files.setWritablePath((std::filesystem::temp_directory_path() / "prismo-bench").string() + "/");
        files.setSearchPaths(SpaceDirector::getInstance()->getResourceSearchPaths());
        director->setContentScaleFactor(SpaceDirector::getInstance()->getContentScaleFactor());
        resourcesSet = true;
    }
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    Gameplayb2d* layer = Gameplayb2d::create();
    layer->setContentSize(director->getVisibleSize());
    scene->addChild(layer, 1);
    layer->game_prepare();
    layer->add_additional_balls(balls, 0, 0);
    layer->game_start();
    for (int i = 0; i < kWarmUpFrames; ++i) director->mainLoop(engine::Director::kFixedStep);
    return layer;
}

// Each iteration is one frame of the same field; the field is built once, before the
// clock starts, so every figure covers kMeasuredFrames frames of one running game.
void BM_GameplayFrame(benchmark::State& state)
{
    const int balls = static_cast<int>(state.range(0));
    Gameplayb2d* layer = buildField(balls);
    layer->resetStepMilliseconds();
    double frameSeconds = 0.0;
    double inPlay = 0.0;
    int frames = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        layer->update(engine::Director::kFixedStep);
        const double spent = std::chrono::duration<double>(Clock::now() - start).count();
        frameSeconds += spent;
        inPlay += static_cast<double>(layer->getBalls().size());
        ++frames;
        state.SetIterationTime(spent);
    }
    const double box2dMs = layer->getStepMilliseconds();
    const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
    state.counters["frame_ms"] = 1000.0 * frameSeconds / n;
    state.counters["box2d_ms"] = box2dMs / n;
    state.counters["ratio_to_box2d"] = box2dMs > 0.0 ? 1000.0 * frameSeconds / box2dMs : 0.0;
    state.counters["balls_in_play"] = inPlay / n;
    engine::Director::getInstance()->reset();
    engine::TextureCache::getInstance().removeAllTextures();
}

}  // namespace

BENCHMARK(BM_GameplayFrame)
    ->Arg(51)
    ->Arg(200)
    ->Arg(1000)
    ->ArgName("balls")
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
