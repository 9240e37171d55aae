#include "game/ui/sp_scroll_view.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_mouse_scroll.h"
#include "engine/io/file_utils.h"
#include "engine/render/null/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/nine_slice_sprite.h"
#include "engine/scene/scene.h"
#include "tests/game/gameplay/playfield_fixture.h"
#include "tests/support/director_fixture.h"

using engine::Size;
using engine::Vec2;
using Phase = engine::EventDispatcher::TouchPhase;

namespace {

// A 300 x 400 vertical view centred on the 540 x 960 screen over 3000 points of content,
// so its top edge is at y = 680 and the raw position at the top is 400.
class ScrollViewTest : public prismo::test::DirectorFixture {
protected:
    // The container's y equals the view's height at the top and grows as lower content comes into
    // view, so heights passed to scrollToHeight run from 400 at the top to 3000 at the bottom.
    static constexpr float kTop = 400.f;

    void SetUp() override
    {
        DirectorFixture::SetUp();
        // Kept as a flag instead of an assertion: the test that measures the indicator skips
        // itself without the resources, the others run all the same.
        hasResources = prismo::test::useBuiltGameResources();
        view = SPScrollView::createWithSize(Size(300.f, 400.f));
        view->setPosition(270.f, 480.f);
        view->setContainerSize(Size(300.f, 3000.f));
        view->scrollToTop();
        scene()->addChild(view);
    }

    void TearDown() override
    {
        DirectorFixture::TearDown();
        // Both singletons outlast the fixture, so they are emptied here, once the base fixture is
        // done, and the next test starts without this one's textures and file state.
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::destroyInstance();
    }

    engine::EventDispatcher* dispatcher() const { return director()->getEventDispatcher(); }
    void down(Vec2 at)
    {
        // Remembered so that later moves and the release carry on from the same point. They also
        // use the same touch id, 1, which ties the phases into one touch.
        finger = at;
        dispatcher()->dispatchTouch(Phase::BEGAN, 1, finger);
    }
    // Moves the finger by (0, dy) in one event.
    void moveBy(float dy)
    {
        finger.y += dy;
        dispatcher()->dispatchTouch(Phase::MOVED, 1, finger);
    }
    void up() { dispatcher()->dispatchTouch(Phase::ENDED, 1, finger); }
    float containerY() const { return view->getContainer()->getPositionY(); }
    float rawY() const { return view->getTrackingNode()->getPositionY(); }
    // Steps until the glide and spring-back are over (or `limit` frames).
    void settle(int limit = 600)
    {
        for (int i = 0; i < limit; ++i) {
            const float before = containerY();
            step();
            // Both conditions are needed: the inertion can already be zero while the content is
            // still springing back, as after a drag that started at the top limit.
            if (view->getInertionPoint() == Vec2() && before == containerY()) return;
        }
    }

    SPScrollView* view = nullptr;
    Vec2 finger;
    bool hasResources = false;
};

TEST_F(ScrollViewTest, PullingDownAtTheTopShowsAThirdOfThePullCappedAtAThousandPoints)
{
    struct Case {
        float pull;
        float shownBelowTop;
    };
    // The share shown is 0.35. A pull of 100 puts the raw y at 300 and the container at 365; a
    // pull of 5000 would show 1750 but stops at 1000, with the container at -600 while the raw y
    // goes on to -4600.
    for (const Case c : {Case{100.f, 35.f}, Case{5000.f, 1000.f}}) {
        SCOPED_TRACE(c.pull);
        // The pass before left the content stretched beyond the top, so each one starts again from
        // the limit.
        view->scrollToTop();
        down({270.f, 600.f});
        moveBy(-c.pull);
        EXPECT_FLOAT_EQ(rawY(), kTop - c.pull);
        EXPECT_NEAR(containerY(), kTop - c.shownBelowTop, 1e-3f);
        up();
    }
}

TEST_F(ScrollViewTest, AFingerThatRestsFourFramesBeforeLettingGoDoesNotGlide)
{
    struct Case {
        int restFrames;
        float inertionY;
    };
    // The last move is 30 points upward at time 0: 2 x (-30) + 0.5 = -59.5, x 20.
    for (const Case c : {Case{3, -1190.f}, Case{4, 0.f}}) {
        SCOPED_TRACE(c.restFrames);
        view->scrollToHeight(1000.f);
        down({270.f, 500.f});
        moveBy(30.f);
        // Three frames of rest keep the whole inertion and the fourth drops it to zero, so the
        // limit lies exactly between the two cases.
        step(c.restFrames);
        up();
        EXPECT_NEAR(view->getInertionPoint().y, c.inertionY, 1e-3f);
        settle();
    }
}

TEST_F(ScrollViewTest, AFlickGlidesAboutItsInertionAndIsClampedToTwoScreens)
{
    struct Case {
        float lastMove;
        float inertionY;
    };
    // 2 x (-30) + 0.5 - 0.2 = -59.7, x 20 = -1194; a 60-point flick would give -2394,
    // more than two screen heights (1920).
    for (const Case c : {Case{30.f, -1194.f}, Case{60.f, -1920.f}}) {
        SCOPED_TRACE(c.lastMove);
        view->scrollToTop();
        down({270.f, 500.f});
        // This rest comes before the move, not after it, so it does not cancel the glide although
        // it is longer than four frames.
        step(12);
        // Set by hand so that the 0.2 taken off in the sum is exact and does not depend on the
        // length of the frames run before.
        view->setTimeCurrent(0.2f);
        moveBy(c.lastMove);
        up();
        EXPECT_NEAR(view->getInertionPoint().y, c.inertionY, 1e-2f);
        // The glides end near 430 + 1194 = 1624 and 460 + 1920 = 2380, both short of the bottom at
        // 3000, so no spring-back disturbs the distance measured.
        const float released = containerY();
        settle();
        // The content travels up (the raw position grows) by nearly the whole inertion.
        EXPECT_NEAR(containerY() - released, -c.inertionY, 5.f);
        EXPECT_EQ(view->getInertionPoint(), Vec2());
    }
}

TEST_F(ScrollViewTest, ADragFromTheTopLimitReleasedBeyondItSpringsBackWithoutGliding)
{
    down({270.f, 500.f});
    moveBy(-50.f);
    up();
    EXPECT_EQ(view->getInertionPoint(), Vec2());
    settle();
    EXPECT_NEAR(containerY(), kTop, 0.5f);

    // Started inside the content, the same release beyond the top keeps a (stretched) glide.
    view->scrollToHeight(450.f);
    down({270.f, 500.f});
    // From 450 the raw y goes to 350, which is 50 beyond the top. What differs from the first drag
    // is where the touch began, not where it ended.
    moveBy(-100.f);
    up();
    // The 0.5 is added whichever way the finger went, and the factor is 3.75 instead of 20 because
    // the release lies outside the content: 200.5 x 3.75 = 751.875.
    EXPECT_NEAR(view->getInertionPoint().y, (2.f * 100.f + 0.5f) * 3.75f, 1e-2f);
    settle();
    // Home exactly, with nothing left to glide.
    EXPECT_EQ(containerY(), kTop);
    EXPECT_EQ(rawY(), kTop);
    EXPECT_EQ(view->getInertionPoint(), Vec2());
}

TEST_F(ScrollViewTest, AGlideOfTwoPointsOrLessStopsAtOnce)
{
    view->scrollToHeight(1000.f);
    step();
    struct Case {
        float inertion;
        bool moves;
    };
    // The limit looks at the size, not the sign, and 2 itself still counts as stopped.
    for (const Case c : {Case{2.f, false}, Case{-2.f, false}, Case{2.5f, true}}) {
        SCOPED_TRACE(c.inertion);
        view->setInertionPoint(Vec2(0.f, c.inertion));
        const float before = containerY();
        step();
        EXPECT_EQ(containerY() != before, c.moves);
        if (!c.moves) {
            EXPECT_EQ(view->getInertionPoint(), Vec2());
            EXPECT_EQ(view->getScrollSpeed(), Vec2());
        }
    }
}

TEST_F(ScrollViewTest, ContentSmallerThanTheViewIsWidenedButNotHeightened)
{
    struct Case {
        Size asked;
        Size got;
    };
    // One side is adjusted at a time. A width of 100 is raised to the view's 300 and the height
    // stays 100; when the width is enough, as with 500, a height of 100 is raised to 400. Content
    // that is large enough both ways is left as asked.
    for (const Case c :
         {Case{Size(100.f, 100.f), Size(300.f, 100.f)}, Case{Size(500.f, 100.f), Size(500.f, 400.f)},
          Case{Size(300.f, 900.f), Size(300.f, 900.f)}}) {
        view->setContainerSize(c.asked);
        EXPECT_EQ(view->getContainer()->getContentSize(), c.got);
        EXPECT_EQ(view->getClipRect(), engine::Rect(0.f, 0.f, 300.f, 400.f));
    }
}

TEST_F(ScrollViewTest, AHiddenViewAtRestKeepsItsClockAndIndicatorStill)
{
    view->setIndicatorEnabled(true);
    auto* holder = engine::Node::create();
    // Removing the view gives up its parent's reference, so the test holds one of its own until
    // the new parent has taken the view.
    view->retain();
    view->removeFromParent();
    holder->addChild(view);
    view->release();
    scene()->addChild(holder);
    // The parent is hidden, not the view, whose own flag stays true. The view therefore has to
    // take its ancestors into account.
    holder->setVisible(false);
    step(10);
    EXPECT_EQ(view->getTimeCurrent(), 0.f);
    EXPECT_EQ(view->getIndicator(), nullptr);
    EXPECT_EQ(view->get_indicatorIdleTime(), 2.f);

    holder->setVisible(true);
    step(10);
    // Ten visible frames add 0.016 each. The clock started from zero, so the hidden frames added
    // nothing.
    EXPECT_NEAR(view->getTimeCurrent(), 0.16f, 1e-4f);
    ASSERT_NE(view->getIndicator(), nullptr);
    EXPECT_LT(view->get_indicatorIdleTime(), 2.f);
}

TEST_F(ScrollViewTest, TheIndicatorRunsFromTheTopToTheBottomAndFadesWhenIdle)
{
    if (!hasResources) GTEST_SKIP() << "the game's resources are not built";
    view->setIndicatorEnabled(true);
    step();
    engine::NineSliceSprite* indicator = view->getIndicator();
    ASSERT_NE(indicator, nullptr);
    const auto box = [&] { return indicator->getBoundingBox(); };
    // The indicator keeps a margin of one hundredth of the view's height at both ends: its upper
    // edge stops at 396 and, at the bottom, its lower edge at 4.
    EXPECT_NEAR(box().getMaxY(), 0.99f * 400.f, 0.5f);
    EXPECT_EQ(indicator->getColor(), engine::Color3B(252, 178, 43));

    view->scrollToHeight(3000.f);
    step();
    EXPECT_NEAR(box().getMinY(), 0.01f * 400.f, 0.5f);

    // Two seconds without motion, then a fade of 0.2 s.
    step(150);
    // Waiting and fading take 2.2 seconds together, which is fewer than 140 frames, so 150 leave
    // some to spare.
    EXPECT_EQ(indicator->getOpacity(), 0);
    // Moving again brings it back at once.
    down({270.f, 500.f});
    moveBy(20.f);
    step();
    EXPECT_EQ(indicator->getOpacity(), 255);
    up();
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewOrOnAHiddenOneAreNotClaimed)
{
    // The view spans x 120 to 420 and y 280 to 680, so this point is left of it at a height where
    // it would otherwise hit.
    down({50.f, 500.f});
    EXPECT_FALSE(view->getIsTouching());
    up();
    view->setVisible(false);
    down({270.f, 500.f});
    EXPECT_FALSE(view->getIsTouching());
    up();
    view->setVisible(true);
    view->setTouchEnabled(false);
    down({270.f, 500.f});
    EXPECT_FALSE(view->getIsTouching());
    up();
}

TEST_F(ScrollViewTest, TheChildrenAreClippedToTheViewByScissor)
{
    auto& backend = static_cast<engine::NullBackend&>(director()->getRenderer()->getBackend());
    // Drawn the old way the scissor reaches the backend as the view asked for it (a planned
    // frame may cut the geometry to it instead).
    director()->getRenderer()->setPlanning(false);
    const auto stepsBefore = backend.getCounters().scissorSteps;
    step();
    EXPECT_EQ(backend.getCounters().scissorSteps - stepsBefore, 2u);
    EXPECT_FALSE(backend.isScissorEnabled());
    EXPECT_EQ(view->getScissorRect(), engine::Rect(120.f, 280.f, 300.f, 400.f));

    view->setDontVisit(true);
    const auto stepsNow = backend.getCounters().scissorSteps;
    step();
    EXPECT_EQ(backend.getCounters().scissorSteps, stepsNow);
    director()->getRenderer()->setPlanning(true);
}

TEST_F(ScrollViewTest, TheMouseWheelGlidesTheContentOverTheViewOnly)
{
    view->scrollToHeight(1000.f);
    const auto wheel = [&](Vec2 at, float notches) {
        // The event carries the address of this local, so a listener has to read it during the
        // dispatch.
        engine::MouseScroll scroll{at, notches};
        dispatcher()->dispatchCustomEvent(engine::kMouseScrollEventName, &scroll);
    };
    wheel({20.f, 500.f}, -1.f);
    settle();
    EXPECT_EQ(containerY(), 1000.f);

    // Towards the user: the content below comes into view, about a tenth of a screen a notch.
    wheel({270.f, 500.f}, -1.f);
    settle();
    // A tenth of the screen's height of 960 is 96. The tolerance is there because a glide stops a
    // little short of its full inertion.
    EXPECT_NEAR(containerY(), 1000.f + 96.f, 3.f);
    wheel({270.f, 500.f}, 2.f);
    settle();
    EXPECT_NEAR(containerY(), 1000.f + 96.f - 192.f, 5.f);

    // Past the top it stretches and springs back like a flick does.
    wheel({270.f, 500.f}, 20.f);
    // Twenty notches ask for about 1920 points from a position near 904, far more than the 504
    // left to the top.
    settle();
    EXPECT_NEAR(containerY(), kTop, 0.5f);
}

// Writes down what the view tells it.
class Listener : public SPScrollViewEventsDelegate, public SPScrollViewContainerDelegate {
public:
    void scrollViewTouchBegan(SPScrollView*, engine::Touch*) override { heard += "began "; }
    void scrollViewTouchMoved(SPScrollView*, engine::Touch*) override { heard += "moved "; }
    void scrollViewTouchEnded(SPScrollView*, engine::Touch*) override { heard += "ended "; }
    void scrollViewTapped(SPScrollView*, engine::Touch*) override { heard += "tapped "; }
    void scrollViewContainerMoved(SPScrollView*, const Vec2& position) override { lastPosition = position; }
    std::string heard;
    Vec2 lastPosition;
};

TEST_F(ScrollViewTest, TheListenersHearTapsDragsAndEveryMoveOfTheContent)
{
    Listener listener;
    view->setScrollViewEventsDelegate(&listener);
    view->setScollViewContainerDelegate(&listener);
    down({270.f, 500.f});
    up();
    // A touch without a move counts as a tap, told after the end. The drag below ends without one.
    EXPECT_EQ(listener.heard, "began ended tapped ");

    listener.heard.clear();
    down({270.f, 500.f});
    moveBy(40.f);
    up();
    EXPECT_EQ(listener.heard, "began moved ended ");
    // The new position is told within the move event itself, before a frame has run; the frames of
    // the glide then go on telling it.
    EXPECT_EQ(listener.lastPosition, Vec2(0.f, kTop + 40.f));
    step(3);
    EXPECT_EQ(listener.lastPosition, view->getContainer()->getPosition());
}

}  // namespace
