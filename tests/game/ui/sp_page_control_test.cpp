/*
 * Checks the dots of a three-page control on the phone screen: their spacing, size and opacity,
 * and how colour and scale mark the active one, both when it is set at once and when the change is
 * animated over frames.
 */
#include "game/ui/sp_page_control.h"

#include <gtest/gtest.h>

#include "tests/game/ui/phone_screen_fixture.h"

namespace {

using engine::Color3B;
using engine::Vec2;

using SPPageControlTest = prismo::test::PhoneScreenFixture;

TEST_F(SPPageControlTest, DotsAreSpacedByATwentiethOfTheScreenWidth)
{
    SPPageControl* control = SPPageControl::create(3);
    ASSERT_NE(control, nullptr);
    screen->addChild(control);
    engine::Sprite* holder = control->getDotHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getContentSize(), engine::Size(124.f, 20.f));
    EXPECT_EQ(holder->getOpacity(), 0);
    // On a screen 640 wide a twentieth is a gap of 32, which with a dot of 20 puts the centres 52
    // apart. The holder ends half a dot past the last centre: 10 + 2 x 52 + 10 = 124.
    const float xs[] = {10.f, 62.f, 114.f};
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* dot = control->getIndocatorDotByIndex(i);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->getParent(), holder);
        EXPECT_EQ(dot->getPosition(), Vec2(xs[i], 10.f));
        EXPECT_EQ(dot->getContentSize(), engine::Size(20.f, 20.f));
        EXPECT_EQ(dot->getOpacity(), 200);
    }
    EXPECT_EQ(control->getIndocatorDotByIndex(3), nullptr);
}

TEST_F(SPPageControlTest, TheActiveDotIsFullSizeInTheActiveColour)
{
    SPPageControl* control = SPPageControl::create(3);
    screen->addChild(control);
    const auto expectActive = [&](int active) {
        for (int i = 0; i < 3; ++i) {
            engine::Sprite* dot = control->getIndocatorDotByIndex(i);
            EXPECT_EQ(dot->getColor(), i == active ? Color3B(253, 123, 83) : Color3B(230, 223, 210)) << i;
            EXPECT_FLOAT_EQ(dot->getScale(), i == active ? 1.f : 0.8f) << i;
        }
    };
    control->setActiveDot(1, false);
    expectActive(1);

    control->setActiveDot(2, true);
    // Nine frames must fall inside the animation, and the 21 run in all must reach its end.
    step(9);  // on its way: between the two looks
    const float halfway = control->getIndocatorDotByIndex(2)->getScale();
    EXPECT_GT(halfway, 0.8f);
    EXPECT_LT(halfway, 1.f);
    step(12);
    expectActive(2);
}

}  // namespace
