// One gameplay frame: the gameplay layer's whole update (the platform, two world
// steps with their contacts, tails, tunnel, power-up roll, firing, losses and the
// sweep) with a given number of balls in play, against a bare Box2D world holding
// the same static fixtures and as many circles, stepped twice a frame. The ratio
// of the two shows what the game adds around the physics.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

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

// Frames between two fresh fields, so that the balls in play stay near the count.
constexpr int kFramesPerField = 300;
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

// The same static fixtures and the layer's balls as plain circles.
std::unique_ptr<b2World> bareWorld(Gameplayb2d* layer)
{
    b2World* source = layer->getWorld();
    auto world = std::make_unique<b2World>(source->GetGravity());
    for (b2Body* body = source->GetBodyList(); body; body = body->GetNext()) {
        b2BodyDef def;
        def.type = body->GetType() == b2_staticBody ? b2_staticBody : b2_dynamicBody;
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        def.enabled = body->IsEnabled();
        b2Body* copy = world->CreateBody(&def);
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            b2FixtureDef shape;
            shape.shape = fixture->GetShape();
            shape.density = fixture->GetDensity();
            shape.friction = fixture->GetFriction();
            shape.restitution = fixture->GetRestitution();
            shape.isSensor = fixture->IsSensor();
            shape.filter = fixture->GetFilterData();
            copy->CreateFixture(&shape);
        }
        copy->SetLinearVelocity(body->GetLinearVelocity());
    }
    return world;
}

void BM_GameplayFrame(benchmark::State& state)
{
    const int balls = static_cast<int>(state.range(0));
    Gameplayb2d* layer = nullptr;
    std::unique_ptr<b2World> bare;
    double frameSeconds = 0.0;
    double bareSeconds = 0.0;
    double inPlay = 0.0;
    int frame = 0;
    for (auto _ : state) {
        if (frame % kFramesPerField == 0) {
            state.PauseTiming();
            layer = buildField(balls);
            bare = bareWorld(layer);
            state.ResumeTiming();
        }
        ++frame;
        const Clock::time_point start = Clock::now();
        layer->update(engine::Director::kFixedStep);
        const Clock::time_point middle = Clock::now();
        bare->Step(engine::Director::kFixedStep, SPPhysicsLayer::kVelocityIterations,
                   SPPhysicsLayer::kPositionIterations);
        bare->Step(engine::Director::kFixedStep, SPPhysicsLayer::kVelocityIterations,
                   SPPhysicsLayer::kPositionIterations);
        const Clock::time_point end = Clock::now();
        const double gameplay = std::chrono::duration<double>(middle - start).count();
        frameSeconds += gameplay;
        bareSeconds += std::chrono::duration<double>(end - middle).count();
        inPlay += static_cast<double>(layer->getBalls().size());
        state.SetIterationTime(gameplay);
    }
    const double frames = static_cast<double>(frame);
    state.counters["frame_ms"] = frames > 0 ? 1000.0 * frameSeconds / frames : 0.0;
    state.counters["bare_box2d_ms"] = frames > 0 ? 1000.0 * bareSeconds / frames : 0.0;
    state.counters["ratio"] = bareSeconds > 0 ? frameSeconds / bareSeconds : 0.0;
    state.counters["balls_in_play"] = frames > 0 ? inPlay / frames : 0.0;
    engine::Director::getInstance()->reset();
    engine::TextureCache::getInstance().removeAllTextures();
}

}  // namespace

BENCHMARK(BM_GameplayFrame)->Arg(51)->Arg(200)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
