// One frame of the engine core under load: a tree of nodes that all carry running
// actions, stepped with the fixed 1/60 s and drawn through the null renderer.

#include <benchmark/benchmark.h>

#include "engine/action/action_manager.h"
#include "engine/action/actions.h"
#include "engine/base/affine_transform.h"
#include "engine/base/random.h"
#include "engine/platform/gl_view.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"

namespace {

using namespace engine;

constexpr int kPerGroup = 100;

// Every node swings to and fro while it turns: a spawn of a sequence and a rotation,
// repeated for ever, so each frame steps three actions per node and dirties its transform.
Action* swing()
{
    auto* there = MoveBy::create(0.5f, Vec2(random::real(-20.f, 20.f), random::real(-20.f, 20.f)));
    return RepeatForever::create(Spawn::create(Sequence::create(there, there->reverse(), nullptr),
                                               RotateBy::create(1.f, 360.f), nullptr));
}

// A running scene of `count` nodes in groups of a hundred; with `quads`, every node
// is a small coloured layer that queues one quad a frame.
Scene* buildScene(int count, bool quads)
{
    Director* director = Director::getInstance();
    director->reset();
    random::seed(7);
    director->setOpenGLView(GLView::createHeadless(Size(540, 960)));
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    Node* group = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % kPerGroup == 0) {
            group = Node::create();
            group->setPosition(random::real(0.f, 540.f), random::real(0.f, 960.f));
            scene->addChild(group);
        }
        Node* node = quads ? LayerColor::create(Color4B(255, 128, 0, 255), 8.f, 8.f) : Node::create();
        node->setContentSize(Size(8, 8));
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setPosition(random::real(-50.f, 50.f), random::real(-50.f, 50.f));
        node->setLocalZOrder(random::range(-2, 2));
        group->addChild(node);
        node->runAction(swing());
    }
    director->mainLoop(Director::kFixedStep);
    return scene;
}

// The whole frame: input, scheduler and actions, visit and draw, pool drain.
void BM_CoreFrame(benchmark::State& state)
{
    buildScene(static_cast<int>(state.range(0)), state.range(1) != 0);
    Director* director = Director::getInstance();
    for (auto _ : state) director->mainLoop(Director::kFixedStep);
    state.counters["nodes"] = static_cast<double>(state.range(0));
    state.counters["actions"] =
        static_cast<double>(director->getActionManager()->getNumberOfRunningActions());
    state.counters["draw_calls"] = static_cast<double>(director->getRenderer()->getFrameStats().drawCalls);
    director->reset();
}

// The scheduler's step alone: every action of every node.
void BM_CoreUpdate(benchmark::State& state)
{
    buildScene(static_cast<int>(state.range(0)), false);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    for (auto _ : state) scheduler->update(Director::kFixedStep);
    Director::getInstance()->reset();
}

// The visit alone, over transforms the actions dirtied.
void BM_CoreVisit(benchmark::State& state)
{
    Scene* scene = buildScene(static_cast<int>(state.range(0)), state.range(1) != 0);
    Director* director = Director::getInstance();
    Renderer& renderer = *director->getRenderer();
    FrameSetup setup;
    setup.surfacePixels = director->getWinSize();
    setup.viewport = Rect(Vec2(), director->getWinSize());
    setup.worldPoints = director->getWinSize();
    for (auto _ : state) {
        state.PauseTiming();
        director->getScheduler()->update(Director::kFixedStep);
        state.ResumeTiming();
        renderer.beginFrame(setup);
        scene->visit(renderer, AffineTransform::identity(), 0);
        renderer.endFrame();
    }
    director->reset();
}

}  // namespace

BENCHMARK(BM_CoreFrame)
    ->ArgsProduct({{10000}, {0, 1}})
    ->ArgNames({"nodes", "quads"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreUpdate)->Arg(10000)->ArgName("nodes")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreVisit)
    ->ArgsProduct({{10000}, {0, 1}})
    ->ArgNames({"nodes", "quads"})
    ->Unit(benchmark::kMillisecond);
