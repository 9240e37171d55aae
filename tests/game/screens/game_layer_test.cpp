/*
 * Checks the layer that overlays share: the box it lays its contents out in, the way it holds back
 * touches, the pieces it builds on request, and the burst of gems that pays a reward. The burst
 * ties together the balance kept in Game, which outlives a layer, the HUD, and the counter the HUD
 * is given to update. The balance changes in the call that starts the burst, and the counter
 * follows as the gems land.
 */
#include "game/screens/game_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/game.h"
#include "game/screens/coins_ammount_sprite.h"
#include "game/screens/hud_layer.h"
#include "game/ui/sp_button.h"
#include "tests/game/screens/screen_fixture.h"

using engine::Size;
using engine::Vec2;

namespace {

class GameLayerTest : public prismo::test::ScreenFixture {};

}  // namespace

TEST_F(GameLayerTest, TheContainerIsTheLargestNineBySixteenBoxThatFits)
{
    struct Case {
        Size layer;
        Size container;
    };
    // At full width the height is 1.77 times the width: 1080 gives 1911.6 and 540 gives 955.8. At
    // full height the width is 0.5625 times the height: 2048 gives 1152.
    const Case cases[] = {
        {{1080.f, 1920.f}, {1080.f, 1911.6f}},  // a phone a little taller than 16:9: full width
        {{1536.f, 2048.f}, {1152.f, 2048.f}},   // a tablet: full height
        {{540.f, 960.f}, {540.f, 955.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer.width << " x " << c.layer.height);
        GameLayer* layer = GameLayer::create();
        layer->setContentSize(c.layer);
        engine::Sprite* container = layer->getContainer();
        EXPECT_NEAR(container->getContentSize().width, c.container.width, 0.01f);
        EXPECT_NEAR(container->getContentSize().height, c.container.height, 0.01f);
        EXPECT_EQ(layer->getContainer(), container);
        EXPECT_EQ(container->getOpacity(), 0);

        // Container coordinates start at its lower-left corner on screen.
        const engine::Rect box = container->getBoundingBox();
        const Vec2 origin = layer->ContainerPoint(Vec2(0.f, 0.f));
        EXPECT_NEAR(origin.x, box.getMinX(), 0.01f);
        EXPECT_NEAR(origin.y, box.getMinY(), 0.01f);
        const Vec2 top = layer->ContainerPoint(Vec2(c.container.width, c.container.height));
        EXPECT_NEAR(top.x, box.getMaxX(), 0.01f);
        EXPECT_NEAR(top.y, box.getMaxY(), 0.01f);
    }
}

TEST_F(GameLayerTest, ABlockingOverlayKeepsEveryTouchFromTheScreenBeneath)
{
    prismo::test::TouchBackstop beneath(scene());
    SPButton* button = SPButton::createWithSize(Size(100.f, 40.f));
    button->setPosition(200.f, 300.f);
    int fired = 0;
    button->setVoidTouchDownCallback([&] { ++fired; });
    scene()->addChild(button, 1);
    GameLayer* overlay = GameLayer::create();
    scene()->addChild(overlay, 10);
    step();

    tap(Vec2(200.f, 300.f));
    tap(Vec2(20.f, 900.f));
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(beneath.began(), 0);

    // An overlay on its way out lets the screen beneath work at once.
    overlay->setTouchBlock(false);
    tap(Vec2(200.f, 300.f));
    tap(Vec2(20.f, 900.f));
    // The button takes its own tap, so only the one on bare screen reaches the backstop.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(beneath.began(), 1);
}

TEST_F(GameLayerTest, TheOverlaysOwnButtonsStillWorkWhileItBlocks)
{
    GameLayer* overlay = GameLayer::create();
    scene()->addChild(overlay, 10);
    SPButton* back = overlay->getBackButton();
    int fired = 0;
    back->setVoidTouchDownCallback([&] { ++fired; });
    step();
    // The arrow sits top left; its touch area is 4.5 times the drawn one.
    const engine::Rect drawn = back->getBoundingBox();
    EXPECT_NEAR(drawn.size.width, 0.035f * overlay->getContainer()->getContentSize().width, 0.01f);
    EXPECT_NEAR(back->getPositionY(), 0.97f * 960.f, 0.01f);
    // The tap lands one drawn width past the right edge, 1.5 widths from the middle: outside the
    // arrow but within the 2.25 widths that the touch area reaches to each side.
    tap(Vec2(drawn.getMaxX() + drawn.size.width, back->getPositionY()));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(overlay->getBackButton(), back);
}

TEST_F(GameLayerTest, TheSharedPiecesAreBuiltOnceWhereScreensExpectThem)
{
    GameLayer* layer = GameLayer::create();
    scene()->addChild(layer);
    engine::Label* title = layer->getTitleLabel();
    EXPECT_EQ(layer->getTitleLabel(), title);
    EXPECT_EQ(title->getFontFile(), "fonts/Comfortaa-Regular.ttf");
    EXPECT_FLOAT_EQ(title->getFontSize(), 0.03f * 960.f);
    EXPECT_EQ(title->getPosition(), Vec2(270.f, 0.96f * 960.f));
    EXPECT_EQ(title->getColor(), engine::Color3B::BLACK);

    engine::Sprite* bg = layer->getBg();
    EXPECT_EQ(layer->getBg(), bg);
    EXPECT_EQ(bg->getBoundingBox(), engine::Rect(0.f, 0.f, 540.f, 960.f));
    // Draw order rests on these numbers and not on which piece is asked for first; here the title
    // was built before the backdrop.
    EXPECT_EQ(bg->getLocalZOrder(), 0);
    EXPECT_EQ(layer->getContainer()->getLocalZOrder(), 1);
    EXPECT_EQ(title->getLocalZOrder(), 2);
}

TEST_F(GameLayerTest, AGemBurstCreditsFirstThenCountsUpOneGemAtATime)
{
    struct Case {
        int before;
        int reward;
    };
    for (const Case c : {Case{0, 100}, Case{250, 20}}) {
        SCOPED_TRACE(testing::Message() << c.before << " + " << c.reward);
        scene()->removeAllChildren();
        // The balance carries over from the case before, so it is moved by the difference: after
        // the first case, 100 becomes 250 by adding 150.
        Game::addCoins(-Game::getCoins() + c.before);

        GameLayer* main = GameLayer::create();
        scene()->addChild(main);
        HudLayer* hud = HudLayer::create();
        main->addChild(hud, 3);
        CoinsAmmountSprite* counter = CoinsAmmountSprite::createWithHeight(0.04f * 960.f);
        counter->setLabelOnRight(true);
        counter->setPosition(450.f, 0.97f * 960.f);
        main->addChild(counter, 140);
        hud->setCoinsSprite(counter);
        hud->refresh_coins(0.f, 0);
        step();

        main->animate_coins_reward(c.reward, hud);
        // The reward is stored before a single gem has arrived.
        EXPECT_EQ(Game::getCoins(), c.before + c.reward);
        EXPECT_EQ(counter->getCoinsLabel()->getString(), std::to_string(c.before));
        const auto flying = [main] {
            int count = 0;
            for (engine::Node* child : main->getChildren()) count += child->getLocalZOrder() == 999;
            // Flying gems are told apart by their order of 999 among the layer's children; the HUD
            // is at 3 and the counter at 140.
            return count;
        };
        EXPECT_EQ(flying(), c.reward);

        // Frame by frame the counter shows the old balance plus one per gem landed,
        // so even from nothing it counts 1, 2, 3 ... and never jumps ahead.
        bool sawPartial = false;
        for (int frame = 0; frame < 90; ++frame) {
            step();
            // A gem that has landed no longer counts as flying. With 250 + 20 and 15 still in the
            // air, 5 have landed and the counter must read 255.
            const int landed = c.reward - flying();
            const int value = std::stoi(counter->getCoinsLabel()->getString());
            if (landed < c.reward) {
                EXPECT_EQ(value, c.before + landed) << "frame " << frame;
                sawPartial = sawPartial || landed > 0;
            } else {
                EXPECT_EQ(value, Game::getCoins()) << "frame " << frame;
            }
        }
        // Had all the gems landed in the same frame, the checks on partial sums would have proved
        // nothing about counting up.
        EXPECT_TRUE(sawPartial);
        EXPECT_EQ(flying(), 0);
        EXPECT_EQ(counter->getCoinsLabel()->getString(), std::to_string(c.before + c.reward));
    }
}

// The main scene may be replaced while gems fly; the reward is already stored.
TEST_F(GameLayerTest, ABurstCutShortLosesNothing)
{
    GameLayer* main = GameLayer::create();
    scene()->addChild(main);
    HudLayer* hud = HudLayer::create();
    main->addChild(hud, 3);
    main->animate_coins_reward(100, hud);
    step(10);
    main->removeFromParent();
    // As many frames as a whole burst gets in the test above, so anything left of this one has its
    // chance to change the balance.
    step(90);
    // This HUD was given no counter, so the stored balance is the only evidence. The 100 relies on
    // a balance of 0 at the start of the test.
    EXPECT_EQ(Game::getCoins(), 100);
}
