/*
 * Puts a coin counter in the fixture's scene and checks its layout, its flashes, its bubble, its
 * fades and pop, and its answer to a tap. The tests get their counter from addCounter and first
 * give it a number without animation, so that they start from a settled state. The timed ones then
 * start an effect, move the clock with step or run and read the nodes in between, so their checks
 * depend on how long the effects last.
 */
#include "game/screens/coins_ammount_sprite.h"

#include <gtest/gtest.h>

#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/game/screens/screen_fixture.h"

using engine::Vec2;

namespace {

class CoinsAmmountSpriteTest : public prismo::test::ScreenFixture {
protected:
    CoinsAmmountSprite* addCounter(float height = 40.f)
    {
        CoinsAmmountSprite* counter = CoinsAmmountSprite::createWithHeight(height);
        counter->setPosition(300.f, 500.f);
        scene()->addChild(counter);
        return counter;
    }

    // Flashes still on the counter.
    static int flashes(CoinsAmmountSprite* counter)
    {
        int count = 0;
        // A flash is whatever hangs under the content sprite besides the gem and the number, so
        // another lasting child there would upset the counts of zero.
        for (engine::Node* child : counter->getContentSprite()->getChildren())
            if (child != counter->getCoinSprite() && child != counter->getCoinsLabel()) ++count;
        return count;
    }
};

}  // namespace

TEST_F(CoinsAmmountSpriteTest, TheCounterFitsTheNumberWithTheGemOnEitherSide)
{
    struct Case {
        bool labelOnRight;
        const char* prefix;
        int amount;
        const char* shown;
    };
    const Case cases[] = {
        {false, "", 0, "0"},
        {true, "", 0, "0"},
        {false, "+", 100, "+100"},
        {true, "", 123456, "123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        CoinsAmmountSprite* counter = addCounter(40.f);
        counter->setLabelOnRight(c.labelOnRight);
        counter->setPrefix(c.prefix);
        counter->setCoins(c.amount, false);

        engine::Label* label = counter->getCoinsLabel();
        engine::Sprite* gem = counter->getCoinSprite();
        EXPECT_EQ(label->getString(), c.shown);
        const engine::Rect labelBox = label->getBoundingBox();
        const engine::Rect gemBox = gem->getBoundingBox();
        // At rest the gem takes 0.9 of the counter's height, here 36 of 40.
        EXPECT_NEAR(gemBox.size.height, 0.9f * 40.f, 0.01f);
        const float width = counter->getContentSize().width;
        // The 10 is the gap between number and gem. With one piece flush at 0 and the other at the
        // full width, as checked below, the whole gap must lie between them.
        EXPECT_NEAR(width, labelBox.size.width + gemBox.size.width + 10.f, 0.01f);
        EXPECT_EQ(counter->getContentSize().height, 40.f);
        // The content sprite stays centred on the resized counter.
        EXPECT_NEAR(counter->getContentSprite()->getPositionX(), width * 0.5f, 0.01f);
        if (c.labelOnRight) {
            EXPECT_NEAR(gemBox.getMinX(), 0.f, 0.01f);
            EXPECT_NEAR(labelBox.getMaxX(), width, 0.01f);
        } else {
            EXPECT_NEAR(labelBox.getMinX(), 0.f, 0.01f);
            EXPECT_NEAR(gemBox.getMaxX(), width, 0.01f);
        }
        // The two never overlap.
        EXPECT_FALSE(labelBox.intersectsRect(gemBox));
        counter->removeFromParent();
    }
}

TEST_F(CoinsAmmountSpriteTest, EachAnimatedChangeFlashesAndTheFlashesClearThemselves)
{
    CoinsAmmountSprite* counter = addCounter(40.f);
    counter->setCoins(5, false);
    EXPECT_EQ(flashes(counter), 0);
    counter->setCoins(6, true);
    step();
    counter->setCoins(7, true);
    // Only one frame has passed since the first change, so its flash is still there and the count
    // reaches 2.
    EXPECT_EQ(flashes(counter), 2);
    EXPECT_EQ(counter->getCoinsLabel()->getString(), "7");
    run(0.2f);
    EXPECT_EQ(flashes(counter), 0);
    // After a collect the gem stands the full height of the counter.
    EXPECT_NEAR(counter->getCoinSprite()->getBoundingBox().size.height, 40.f, 0.01f);
}

TEST_F(CoinsAmmountSpriteTest, TheBubbleGrowsHoldsAndShrinks)
{
    CoinsAmmountSprite* counter = addCounter(40.f);
    counter->setCoins(10, false);
    counter->animate_increaseBubble(25, 0.5f, 1.f);
    ASSERT_NE(counter->getBubbleHolder(), nullptr);
    EXPECT_EQ(counter->getBubbleLabel()->getString(), "+25");
    EXPECT_FALSE(counter->isBubbleReady());
    EXPECT_EQ(counter->getBubbleHolder()->getScale(), 0.f);
    // The 0.5 s wait, 0.25 s of growing and half of the 1 s hold: 1.25 s in, the bubble is in
    // mid-hold at full size.
    run(0.5f + 0.25f + 0.5f);
    EXPECT_NEAR(counter->getBubbleHolder()->getScale(), 1.f, 1e-4f);
    // The rest of the hold and 0.25 s of shrinking bring it to 2 s, the end of the effect.
    run(0.5f + 0.25f);
    EXPECT_NEAR(counter->getBubbleHolder()->getScale(), 0.f, 1e-4f);
    EXPECT_TRUE(counter->isBubbleReady());

    // A second bubble reuses the first one's nodes.
    engine::Node* holder = counter->getBubbleHolder();
    counter->animate_increaseBubble(3, 0.f, 0.f);
    EXPECT_EQ(counter->getBubbleHolder(), holder);
    EXPECT_EQ(counter->getBubbleLabel()->getString(), "+3");
}

TEST_F(CoinsAmmountSpriteTest, FadesAndThePopSettleWhereTheyShould)
{
    CoinsAmmountSprite* counter = addCounter(40.f);
    counter->setCoins(10, false);
    counter->fade_out(0.2f, 0.1f);
    // The second argument is the wait: after 0.1 s nothing has faded yet, and the 0.2 s fade ends
    // at 0.3 s.
    run(0.1f);
    EXPECT_EQ(counter->getCoinsLabel()->getOpacity(), 255);
    run(0.2f);
    EXPECT_EQ(counter->getCoinsLabel()->getOpacity(), 0);
    EXPECT_EQ(counter->getCoinSprite()->getOpacity(), 0);
    counter->fade_in(0.1f, 0.f);
    run(0.1f);
    EXPECT_EQ(counter->getCoinsLabel()->getOpacity(), 255);
    EXPECT_EQ(counter->getCoinSprite()->getOpacity(), 255);

    counter->animate_on_collect();
    // The pop jumps to 1.2 in the call itself, before a frame has run, and is back at 1 after 0.3
    // s.
    EXPECT_FLOAT_EQ(counter->getScale(), 1.2f);
    run(0.3f);
    EXPECT_FLOAT_EQ(counter->getScale(), 1.f);
}

TEST_F(CoinsAmmountSpriteTest, ATapDoesNothingUntilTheOwnerBindsAnAction)
{
    CoinsAmmountSprite* counter = addCounter(40.f);
    counter->setCoins(10, false);
    prismo::test::TouchBackstop behind(scene());
    step();
    const Vec2 middle = counter->getPosition();
    tap(middle);
    // Without a callback the tap must be silent as well.
    EXPECT_TRUE(played().empty());
    int fired = 0;
    counter->setVoidTouchDownCallback([&] { ++fired; });
    tap(middle);
    EXPECT_EQ(fired, 1);
}
