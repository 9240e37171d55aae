/*
 * Checks how much of its sprite a progress timer shows, as a bar or as a radial sweep, and how
 * actions and setters change its percentage. The pixel tests put a white square in the middle of a
 * black surface, step a frame and ask which probe points are lit. The others read values back and
 * use the draw call count to see whether anything was drawn.
 */
#include "engine/scene/progress_timer.h"

#include <gtest/gtest.h>

#include "engine/action/action_progress.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/director_fixture.h"
#include "tests/support/gl_fixture.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::ProgressTimer;
using engine::Vec2;
using prismo::test::colorNear;

// A white 100x100 timer centred on the 128x128 surface (it spans 14..114).
ProgressTimer* whiteTimer(ProgressTimer::Type type, float percentage)
{
    // The sprite needs no picture: the texture rectangle gives it its size, and the timer takes
    // its content size from it.
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setTextureRect(engine::Rect(0.f, 0.f, 100.f, 100.f));
    ProgressTimer* timer = ProgressTimer::create(sprite);
    timer->setType(type);
    timer->setPercentage(percentage);
    timer->setPosition(64.f, 64.f);
    return timer;
}

class ProgressTimerPixelTest : public prismo::test::GlFixture {
protected:
    // Looks at red alone, which is enough for a white timer on black.
    bool lit(int x, int y) const { return pixelAt(x, y).r > 128; }
};

TEST_F(ProgressTimerPixelTest, BarCoversItsPercentageFromTheMidpoint)
{
    struct Case {
        const char* name;
        Vec2 midpoint;
        bool reverse;
        bool left, middle, right;  // probes at x 20, 64 and 108
    };
    // At 50 percent of 100 points the bar spans x 14 to 64 from the left, 39 to 89 from the centre
    // and 64 to 114 when reversed.
    for (const Case& c : {Case{"from the left", Vec2(0.f, 0.5f), false, true, false, false},
                          Case{"from the centre", Vec2(0.5f, 0.5f), false, false, true, false},
                          Case{"from the left, reversed", Vec2(0.f, 0.5f), true, false, false, true}}) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        ProgressTimer* bar = whiteTimer(ProgressTimer::Type::BAR, 50.f);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(Vec2(1.f, 0.f));
        bar->setReverseDirection(c.reverse);
        scene()->addChild(bar);
        step();
        EXPECT_EQ(lit(20, 64), c.left);
        // 56 and 72 stand on either side of x 64, where two of the bars end, so no probe depends
        // on how the boundary pixel is rounded.
        EXPECT_EQ(lit(56, 64), c.left || c.middle);
        EXPECT_EQ(lit(72, 64), c.right || c.middle);
        EXPECT_EQ(lit(108, 64), c.right);
        // Only x changes: the whole height is covered.
        EXPECT_EQ(lit(c.right ? 108 : 50, 16), true);
        EXPECT_EQ(lit(c.right ? 108 : 50, 112), true);
        // Exactly half the width: 50 of the 100 columns in one row.
        int columns = 0;
        // A lit pixel adds 1, so this counts the width of the bar.
        for (int x = 0; x < 128; ++x) columns += lit(x, 64);
        EXPECT_NEAR(columns, 50, 1);
    }
}

TEST_F(ProgressTimerPixelTest, RadialSweepsClockwiseFromTwelveOrAnticlockwiseReversed)
{
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "anticlockwise" : "clockwise");
        scene()->removeAllChildren();
        ProgressTimer* ring = whiteTimer(ProgressTimer::Type::RADIAL, 25.f);
        ring->setReverseDirection(reverse);
        scene()->addChild(ring);
        step();
        // A quarter of the sweep fills exactly one quadrant, and reversing mirrors it across the
        // vertical line through the centre.
        EXPECT_EQ(lit(90, 90), !reverse);  // top right
        EXPECT_EQ(lit(38, 90), reverse);   // top left
        EXPECT_FALSE(lit(90, 38));
        EXPECT_FALSE(lit(38, 38));
    }
    scene()->removeAllChildren();
    scene()->addChild(whiteTimer(ProgressTimer::Type::RADIAL, 100.f));
    step();
    // Near the four corners, and at (64, 110) on the twelve o'clock line, where a full sweep
    // starts and ends and a gap would show.
    for (const auto& [x, y] : {std::pair{20, 20}, {108, 20}, {20, 108}, {108, 108}, {64, 110}})
        EXPECT_TRUE(lit(x, y)) << x << ", " << y;
}

TEST_F(ProgressTimerPixelTest, TintAndOpacityOfTheTimerApply)
{
    ProgressTimer* bar = whiteTimer(ProgressTimer::Type::BAR, 100.f);
    // Colour and opacity are set on the timer, not on its sprite, and must still reach the pixels:
    // red 255 at 128/255 over black is 128.
    bar->setColor(Color3B(255, 0, 0));
    bar->setOpacity(128);
    scene()->addChild(bar);
    step();
    EXPECT_TRUE(colorNear(pixelAt(64, 64), Color4B(128, 0, 0, 255)));
}

class ProgressTimerTest : public prismo::test::DirectorFixture {};

TEST_F(ProgressTimerTest, ProgressActionsDriveThePercentage)
{
    ProgressTimer* timer = whiteTimer(ProgressTimer::Type::BAR, 0.f);
    scene()->addChild(timer);
    timer->runAction(engine::ProgressTo::create(1.f, 100.f));
    // After the starting frame, 30 frames cover half of the one-second action, hence 50 percent.
    step(31);  // the first frame starts the action
    EXPECT_NEAR(timer->getPercentage(), 50.f, 2.f);
    // Runs well past the end of the action, which must stop at exactly 100 and not overshoot.
    step(40);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.f);
    timer->runAction(engine::ProgressFromTo::create(0.5f, 100.f, 0.f));
    step(40);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0.f);
    // At 0 percent there is nothing left to show, so the timer issues no draw call.
    step();
    EXPECT_EQ(director()->getRenderer()->getFrameStats().drawCalls, 0u);
}

TEST_F(ProgressTimerTest, PercentageMidpointAndRateAreClamped)
{
    ProgressTimer* timer = whiteTimer(ProgressTimer::Type::BAR, 150.f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.f);
    timer->setPercentage(-5.f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0.f);
    timer->setMidpoint(Vec2(2.f, -1.f));
    // Each coordinate is clamped to 0..1 by itself: 2 becomes 1 and -1 becomes 0.
    EXPECT_EQ(timer->getMidpoint(), Vec2(1.f, 0.f));
    EXPECT_EQ(timer->getContentSize(), engine::Size(100.f, 100.f));
    // A timer without a sprite draws nothing and does not crash.
    ProgressTimer* empty = ProgressTimer::create(nullptr);
    empty->setPercentage(50.f);
    scene()->addChild(empty);
    step();
    // The first timer was never added to the scene, so this count speaks for the empty one alone.
    EXPECT_EQ(director()->getRenderer()->getFrameStats().drawCalls, 0u);
}

}  // namespace
