// One gameplay physics frame: a physics layer with a field of balls between four walls,
// advanced by 1/60 s (two world steps, the body walk, the contacts handed on), next to
// the same world stepped by bare Box2D. The layer's frame reports its cost as a ratio
// to the bare one measured just before it.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>

#include "engine/base/random.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/gl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/gameplay/sp_physics_layer.h"
#include "game/gameplay/sp_physics_sprite.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr float kWidth = 720.f / 32.f;  // metres
constexpr float kHeight = 1280.f / 32.f;

// Seconds per frame of the last bare run, by ball count.
double bareSecondsPerFrame = 0.0;

void addWalls(b2World& world)
{
    b2BodyDef def;
    b2Body* walls = world.CreateBody(&def);
    b2PolygonShape box;
    const float t = 0.5f;
    box.SetAsBox(t, kHeight, b2Vec2(-t, kHeight / 2), 0.f);
    walls->CreateFixture(&box, 0.f);
    box.SetAsBox(t, kHeight, b2Vec2(kWidth + t, kHeight / 2), 0.f);
    walls->CreateFixture(&box, 0.f);
    box.SetAsBox(kWidth, t, b2Vec2(kWidth / 2, -t), 0.f);
    walls->CreateFixture(&box, 0.f);
    box.SetAsBox(kWidth, t, b2Vec2(kWidth / 2, kHeight + t), 0.f);
    walls->CreateFixture(&box, 0.f);
}

// Balls as the game makes them, scattered with the seeded random engine and kept awake,
// so every frame costs the same.
b2Body* addBall(b2World& world)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(engine::random::real(1.f, kWidth - 1.f), engine::random::real(1.f, kHeight - 1.f));
    def.linearVelocity.Set(engine::random::real(-5.f, 5.f), engine::random::real(-5.f, 5.f));
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.45f;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.friction = 0.05f;
    fixture.restitution = 0.9f;
    fixture.density = 0.1f;
    body->CreateFixture(&fixture);
    return body;
}

void BM_BareBox2DFrame(benchmark::State& state)
{
    engine::random::seed(7);
    b2World world(b2Vec2(0.f, -10.f));
    world.SetAllowSleeping(false);
    addWalls(world);
    for (int i = 0; i < state.range(0); ++i) addBall(world);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        world.Step(kFrame, 12, 8);
        world.Step(kFrame, 12, 8);
        world.ClearForces();
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    bareSecondsPerFrame = spent.count() / static_cast<double>(state.iterations());
    state.counters["contacts"] = world.GetContactCount();
}

void BM_PhysicsLayerFrame(benchmark::State& state)
{
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setOpenGLView(engine::GLView::createHeadless(engine::Size(720, 1280)));
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    engine::random::seed(7);
    SPPhysicsLayer::setStepAccumulator(0.0);
    engine::RefPtr<SPPhysicsLayer> layer = SPPhysicsLayer::create();
    scene->addChild(layer.get());
    b2World& world = *layer->getWorld();
    world.SetAllowSleeping(false);
    addWalls(world);
    for (int i = 0; i < state.range(0); ++i) {
        SPPhysicsSprite* sprite = SPPhysicsSprite::create();
        layer->addChild(sprite);
        sprite->setBody(addBall(world));
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) layer->update(kFrame);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    if (bareSecondsPerFrame > 0.0) {
        state.counters["ratio_to_bare"] =
            spent.count() / static_cast<double>(state.iterations()) / bareSecondsPerFrame;
    }
    state.counters["contacts"] = world.GetContactCount();
    layer.reset();
    director->reset();
}

}  // namespace

// Each layer run follows the bare run of the same size, whose time it is compared with.
BENCHMARK(BM_BareBox2DFrame)->Arg(150)->ArgName("balls")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsLayerFrame)->Arg(150)->ArgName("balls")->Unit(benchmark::kMicrosecond);
