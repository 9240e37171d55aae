/*
 * Runs slide-in transitions between two scenes and checks who is alive, drawn and reachable at
 * each stage. The probe scenes write their life to one shared log, which the tests empty between
 * stages so that each check sees only recent events. A transition is itself the running scene
 * while it lasts, and it then hands over to the incoming scene. The pixel test at the end looks at
 * the rendered result instead of the log.
 */
#include "engine/scene/transition_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_touch.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition_slide_in.h"
#include "tests/engine/scene/probe_scene.h"
#include "tests/support/director_fixture.h"
#include "tests/support/gl_fixture.h"

namespace {

using namespace engine;
using prismo::test::ProbeScene;
using Log = ProbeScene::Log;

// Starts each test with A running and B waiting. The step lets A enter, and clearing the log
// afterwards keeps that out of the expectations.
class TransitionTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        a = ProbeScene::create(&log, "A", true);
        b = ProbeScene::create(&log, "B", true);
        holdB = b;  // it waits for its transition past the pool's drain
        director()->replaceScene(a);
        step();
        log.clear();
    }

    // Swapping empties the log but leaves the member at the same address, which matters because
    // the probe scenes hold a pointer to it.
    Log take()
    {
        Log taken;
        taken.swap(log);
        return taken;
    }
    // Ignores order and repetition, since the frames around a handover also log draws.
    static bool has(const Log& log, const std::string& entry)
    {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }

    // Declared before holdB and so destroyed after it: a scene writes to the log from its
    // destructor.
    Log log;
    ProbeScene* a = nullptr;
    ProbeScene* b = nullptr;
    RefPtr<ProbeScene> holdB;
};

struct Slide {
    const char* name;
    TransitionScene* (*make)(float duration, Scene* scene);
    float side;  // +1: comes from the right, -1: from the left
};

// Found by GoogleTest through the parameter's type, so failures show the name instead of raw
// bytes.
void PrintTo(const Slide& slide, std::ostream* out)
{
    *out << slide.name;
}

class SlideInTest : public TransitionTest, public ::testing::WithParamInterface<Slide> {};

// The move takes 30 frames, and the checks fall after frames 1, 15 and 35. Multiplying x by the
// side turns both directions into a move from a positive value down to zero, so one set of
// comparisons serves both.
TEST_P(SlideInTest, TheIncomingSceneSlidesFromItsSideToItsPlaceOverTheOldOne)
{
    const float width = kViewSize.width;
    TransitionScene* transition = GetParam().make(0.5f, b);
    ASSERT_NE(transition, nullptr);
    director()->replaceScene(transition);
    step();
    EXPECT_EQ(director()->getRunningScene(), transition);
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    // The old scene is drawn first, the newcomer over it.
    EXPECT_EQ(take(), (Log{"B:enter", "A:draw", "B:draw"}));
    const float first = b->getPositionX();
    EXPECT_GT(first * GetParam().side, 0.75f * width);  // a frame of the move has run

    step(14);  // a quarter second in: on its way
    EXPECT_GT(b->getPositionX() * GetParam().side, 0.f);
    EXPECT_LT(b->getPositionX() * GetParam().side, first * GetParam().side);
    take();

    step(20);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(b->getPosition(), Vec2(0.f, 0.f));
    // A is gone by now and its pointer must not be followed, so its end is read from the log
    // alone. B can still be asked directly because holdB keeps it.
    const Log handover = take();
    EXPECT_TRUE(has(handover, "A:exit"));
    EXPECT_TRUE(has(handover, "A:cleanup"));
    EXPECT_TRUE(has(handover, "B:entered"));
    EXPECT_FALSE(has(handover, "B:enter"));    // it entered once, when the transition began
    EXPECT_TRUE(has(handover, "A:released"));  // the transition held it to the end, and no longer
}

// The lambdas capture nothing and name their return type, which lets them convert to the plain
// function pointer in Slide. The last argument puts the slide's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    BothSides, SlideInTest,
    ::testing::Values(
        Slide{"FromTheRight",
              [](float d, Scene* s) -> TransitionScene* { return TransitionSlideInR::create(d, s); }, 1.f},
        Slide{"FromTheLeft",
              [](float d, Scene* s) -> TransitionScene* { return TransitionSlideInL::create(d, s); }, -1.f}),
    [](const ::testing::TestParamInfo<Slide>& info) { return std::string(info.param.name); });

// Pushing leaves A on the stack, so it exits without cleanup and can enter again after the pop.
// The slide takes 12 frames, and 20 steps carry it past its end.
TEST_F(TransitionTest, APushedTransitionKeepsTheOldSceneForThePop)
{
    director()->pushScene(TransitionSlideInL::create(0.2f, b));
    step(20);
    ASSERT_EQ(director()->getRunningScene(), b);
    Log handover = take();
    EXPECT_TRUE(has(handover, "A:exit"));
    EXPECT_FALSE(has(handover, "A:cleanup"));
    director()->popScene();
    step();
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(has(take(), "A:enter"));
}

// The first touch comes 3 frames into an 18 frame slide, when B is already running and its
// listener registered, yet it must not arrive. The same touch gets through after the handover.
// Each one is also ended, so the identifier is free for the next.
TEST_F(TransitionTest, NeitherSceneHearsTouchesUntilTheHandover)
{
    int touches = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, b);
    director()->replaceScene(TransitionSlideInR::create(0.3f, b));
    step(3);
    auto* dispatcher = director()->getEventDispatcher();
    dispatcher->dispatchTouch(EventDispatcher::TouchPhase::BEGAN, 1, Vec2(500.f, 500.f));
    dispatcher->dispatchTouch(EventDispatcher::TouchPhase::ENDED, 1, Vec2(500.f, 500.f));
    EXPECT_EQ(touches, 0);
    step(30);
    ASSERT_EQ(director()->getRunningScene(), b);
    dispatcher->dispatchTouch(EventDispatcher::TouchPhase::BEGAN, 1, Vec2(500.f, 500.f));
    dispatcher->dispatchTouch(EventDispatcher::TouchPhase::ENDED, 1, Vec2(500.f, 500.f));
    EXPECT_EQ(touches, 1);
}

TEST_F(TransitionTest, ATransitionReplacedOnItsWayTakesBothScenesWithIt)
{
    director()->replaceScene(TransitionSlideInR::create(0.5f, b));
    // From here on only the transition keeps B alive, so B's release in the log proves that the
    // transition let go of it.
    holdB.reset();
    step(5);
    take();
    ProbeScene* c = ProbeScene::create(&log, "C", true);
    director()->replaceScene(c);
    step();
    EXPECT_EQ(director()->getRunningScene(), c);
    const Log after = take();
    for (const char* entry :
         {"A:exit", "A:cleanup", "B:exit", "B:cleanup", "C:enter", "A:released", "B:released"})
        EXPECT_TRUE(has(after, entry)) << entry;
    EXPECT_EQ(std::count(after.begin(), after.end(), "C:enter"), 1);
    // The abandoned slide does not hand over later.
    step(60);
    EXPECT_EQ(director()->getRunningScene(), c);
}

class TransitionPixelTest : public prismo::test::GlFixture {};

// Samples near the left and right edges after 30 of 60 frames, so the result does not depend on
// exactly where the seam lies. Another 40 frames finish the slide, and blue then covers the left
// edge too.
TEST_F(TransitionPixelTest, HalfWayTheScreenShowsBothScenes)
{
    Scene* red = Scene::create();
    red->addChild(prismo::test::plainRect(0.f, 0.f, 128.f, 128.f, Color3B::RED));
    director()->replaceScene(red);
    step();
    Scene* blue = Scene::create();
    blue->addChild(prismo::test::plainRect(0.f, 0.f, 128.f, 128.f, Color3B::BLUE));
    director()->replaceScene(TransitionSlideInR::create(1.f, blue));
    step(30);
    EXPECT_TRUE(prismo::test::colorNear(pixelAt(4, 64), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(prismo::test::colorNear(pixelAt(124, 64), Color4B(0, 0, 255, 255)));
    step(40);
    EXPECT_TRUE(prismo::test::colorNear(pixelAt(4, 64), Color4B(0, 0, 255, 255)));
}

}  // namespace
