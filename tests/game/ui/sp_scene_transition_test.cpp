/*
 * Sends two slide transitions, one from each side, through the director and checks that the
 * delegate hears the start and the finish once each and in order. Frames are stepped by hand, so
 * the incoming scene can be looked at as it enters, midway, and after the director has made it the
 * running scene. A last test covers the count of finished slides and the refusal of a null scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/ui/sp_scene_transition_delegate.h"
#include "game/ui/sp_scene_transition_slide_in_l.h"
#include "game/ui/sp_scene_transition_slide_in_r.h"
#include "tests/game/ui/phone_screen_fixture.h"

namespace {

// Keeps the calls as words in the order they came, so a repeated, absent or swapped one shows up
// in a single comparison.
struct Listener : SPSceneTransitionDelegate {
    void transitionWillStart(engine::TransitionScene* transition) override
    {
        heard.push_back("will start");
        startedWith = transition;
    }
    void transitionFinished(engine::TransitionScene*) override { heard.push_back("finished"); }
    std::vector<std::string> heard;
    engine::TransitionScene* startedWith = nullptr;
};

using SPSceneTransitionTest = prismo::test::PhoneScreenFixture;

TEST_F(SPSceneTransitionTest, TheDelegateHearsTheSlideStartAndFinishAndTheSceneLandsInPlace)
{
    struct Case {
        const char* name;
        std::function<engine::TransitionScene*(engine::Scene*, Listener*)> make;
        float side;  // where the scene comes from: +1 right, -1 left
    };
    const Case cases[] = {
        {"from the right",
         [](engine::Scene* scene, Listener* listener) -> engine::TransitionScene* {
             auto* transition = SPSceneTransitionSlideInR::create(0.5f, scene);
             transition->setDelegate(listener);
             return transition;
         },
         1.f},
        {"from the left",
         [](engine::Scene* scene, Listener* listener) -> engine::TransitionScene* {
             auto* transition = SPSceneTransitionSlideInL::create(0.5f, scene);
             transition->setDelegate(listener);
             return transition;
         },
         -1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh listener for each pass keeps the first slide's words out of the second's.
        Listener listener;
        engine::Scene* next = engine::Scene::create();
        engine::TransitionScene* transition = c.make(next, &listener);
        ASSERT_NE(transition, nullptr);
        engine::RefPtr<engine::TransitionScene> held(transition);
        director()->replaceScene(transition);
        step();
        EXPECT_EQ(listener.heard, (std::vector<std::string>{"will start"}));
        EXPECT_EQ(listener.startedWith, transition);
        EXPECT_TRUE(transition->isInSceneOnTop());
        // Multiplying by the side lets one check serve both directions: a scene at x = -620 coming
        // from the left counts as 620, the same as one at +620 from the right.
        EXPECT_GT(next->getPositionX() * c.side, 600.f);  // eased in: it has barely moved

        step(15);
        const float quarter = next->getPositionX() * c.side;
        EXPECT_GT(quarter, 0.f);
        EXPECT_LT(quarter, 640.f);
        // With this the half-second slide has had 31 frames, and the finish must have been heard.
        step(15);
        EXPECT_EQ(listener.heard, (std::vector<std::string>{"will start", "finished"}));
        step();
        EXPECT_EQ(director()->getRunningScene(), next);
        EXPECT_EQ(next->getPosition(), engine::Vec2(0.f, 0.f));
        EXPECT_EQ(listener.heard.size(), 2u);
        // The scene the fixture's pointer named has been replaced, so it is moved on to the one
        // now running.
        screen = next;
    }
}

TEST_F(SPSceneTransitionTest, EachFinishedSlideIsCounted)
{
    engine::Scene* next = engine::Scene::create();
    auto* transition = SPSceneTransitionSlideInR::create(0.2f, next);
    // The count is read after the director has gone on to the next scene, so the test needs its
    // own reference to keep the transition alive.
    engine::RefPtr<SPSceneTransitionSlideInR> held(transition);
    EXPECT_EQ(transition->getActionCount(), 0);
    director()->replaceScene(transition);
    step(20);
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_EQ(transition->getActionCount(), 1);
    EXPECT_EQ(SPSceneTransitionSlideInL::create(0.2f, nullptr), nullptr);
}

}  // namespace
