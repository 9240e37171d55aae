/*
 * Follows the HUD from the menu through play to game over, and checks its shop pulse, gem counter,
 * finger hint and logo. The fixture builds the HUD together with its gem counter, links the two
 * and steps one frame; the tests then call the HUD's transitions, let time run and read its nodes.
 * Best score, coins, purchases and the logo flag live outside the HUD and shape its first look, so
 * tests set them before building it. Taps go through the scene, so touch handling is checked along
 * with looks.
 */
#include "game/screens/hud_layer.h"

#include <gtest/gtest.h>

#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "game/app/game.h"
#include "game/screens/additional_balls_button.h"
#include "game/screens/coins_ammount_sprite.h"
#include "game/shop/shop.h"
#include "game/shop/shop_manager.h"
#include "game/ui/sp_button.h"
#include "tests/game/screens/screen_fixture.h"

using engine::Vec2;

namespace {

class HudLayerTest : public prismo::test::ScreenFixture {
protected:
    // The HUD as the main scene has it: over the playfield, with the gem counter
    // at the top right.
    HudLayer* addHud(int best = 0)
    {
        // Stored before the HUD is created, so that its first look already reflects it. A best of
        // 0 writes nothing and leaves the stored score as it is.
        if (best > 0) Game::setScore(best, 0);
        HudLayer* hud = HudLayer::create();
        scene()->addChild(hud, 3);
        counter = CoinsAmmountSprite::createWithHeight(0.04f * 960.f);
        counter->setLabelOnRight(true);
        counter->setPosition(450.f, 0.97f * 960.f);
        scene()->addChild(counter, 140);
        // The counter has to be handed over before the refresh, which writes the balance into it.
        hud->setCoinsSprite(counter);
        hud->refresh_coins(0.f, 0);
        step();
        return hud;
    }

    // The bounding box is in the parent's space, so the parent does the conversion. Taking the
    // middle of the box gives the centre whatever the node's anchor is.
    static Vec2 worldCentre(engine::Node* node)
    {
        const engine::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(Vec2(box.getMidX(), box.getMidY()));
    }

    // Set by addHud() and replaced on each call. After the scene's children are removed it must
    // not be used until the next call.
    CoinsAmmountSprite* counter = nullptr;
};

}  // namespace

TEST_F(HudLayerTest, AFirstGameEverHasNoBestAndNoExtraBallsAndTheHintStays)
{
    HudLayer* hud = addHud(0);
    EXPECT_EQ(hud->getBestLabel()->getOpacity(), 0);
    EXPECT_EQ(hud->getAdditionalBallsButton(), nullptr);
    EXPECT_EQ(hud->getHintLabel()->getString(), "DRAG TO MOVE");

    hud->animate_onGameStart();
    // A full second is far longer than the 0.2 s in which the hint fades for a practised player,
    // so a late fade would be caught too.
    run(1.f);
    EXPECT_EQ(hud->getHintLabel()->getOpacity(), 255);
    EXPECT_EQ(hud->getFinger()->getOpacity(), 255);
    EXPECT_FALSE(hud->getFingerHidden());
}

TEST_F(HudLayerTest, TheHintGoesAtGameStartOnlyAfterABestAboveTen)
{
    struct Case {
        int best;
        bool hintGoes;
    };
    // The limit is strict: a best of 10 keeps the hint and 11 is the first that lets it go.
    for (const Case c : {Case{10, false}, Case{11, true}, Case{4000, true}}) {
        SCOPED_TRACE(c.best);
        // Clears the HUD and counter of the case before, so that only one HUD is in the scene.
        scene()->removeAllChildren();
        HudLayer* hud = addHud(c.best);
        EXPECT_EQ(hud->getBestLabel()->getString(), "BEST: " + std::to_string(c.best));
        EXPECT_EQ(hud->getBestLabel()->getOpacity(), 255);
        // A best of 10 is enough for the offer, although it is not enough to drop the hint.
        ASSERT_NE(hud->getAdditionalBallsButton(), nullptr);

        hud->animate_onGameStart();
        run(0.2f);
        const std::uint8_t expected = c.hintGoes ? 0 : 255;
        EXPECT_EQ(hud->getHintLabel()->getOpacity(), expected);
        EXPECT_EQ(hud->getFinger()->getOpacity(), expected);
        // The offer of extra balls is for the menu only.
        EXPECT_EQ(hud->getAdditionalBallsButton(), nullptr);
        EXPECT_EQ(hud->getBestLabel()->getOpacity(), 0);
    }
}

TEST_F(HudLayerTest, FromTheMenuLookToPlayingAndOver)
{
    HudLayer* hud = addHud(50);
    int paused = 0, shop = 0;
    hud->getPauseButton()->setVoidTouchDownCallback([&] { ++paused; });
    hud->getShopButton()->setVoidTouchDownCallback([&] { ++shop; });
    // Both spots are taken while the menu is up and reused in every state, so the same two taps
    // show which button is live at each stage.
    const Vec2 pauseSpot = hud->getPauseButton()->getPosition();
    const Vec2 shopSpot = worldCentre(hud->getShopButton());

    // Menu: the shop works, the pause button is invisible and dead.
    EXPECT_EQ(hud->getPauseButton()->getContentSprite()->getOpacity(), 0);
    EXPECT_EQ(hud->getScoreLabel()->getOpacity(), 0);
    tap(pauseSpot);
    tap(shopSpot);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(shop, 1);

    hud->animate_onGameStart();
    run(0.2f);
    EXPECT_EQ(hud->getScoreLabel()->getOpacity(), 255);
    EXPECT_EQ(hud->getPauseButton()->getContentSprite()->getOpacity(), 255);
    EXPECT_FALSE(hud->getLogo()->isVisible());
    EXPECT_FALSE(hud->getShopButton()->getContentSprite()->isVisible());
    EXPECT_FALSE(hud->getShopLabel()->isVisible());
    EXPECT_FALSE(hud->getShopIcon()->isVisible());
    tap(pauseSpot);
    tap(shopSpot);
    // The pause tap now counts and the shop tap does not, so the shop count stays at the 1 from
    // the menu.
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(shop, 1);

    hud->animate_onGameEnd();
    run(0.2f);
    EXPECT_EQ(hud->getScoreLabel()->getOpacity(), 0);
    EXPECT_FALSE(hud->getPauseButton()->isVisible());
    tap(pauseSpot);
    EXPECT_EQ(paused, 1);
}

TEST_F(HudLayerTest, TouchesAwayFromItsButtonsGoThroughToThePlayfield)
{
    // Stands in for the playfield and counts the touches that reach it past the HUD.
    prismo::test::TouchBackstop playfield(scene());
    HudLayer* hud = addHud(50);
    int shop = 0;
    hud->getShopButton()->setVoidTouchDownCallback([&] { ++shop; });
    tap(Vec2(270.f, 150.f));
    tap(Vec2(400.f, 700.f));
    EXPECT_EQ(playfield.began(), 2);
    tap(worldCentre(hud->getShopButton()));
    EXPECT_EQ(shop, 1);
    // The count stays at the two earlier taps because the shop button keeps the third for itself.
    EXPECT_EQ(playfield.began(), 2);
}

TEST_F(HudLayerTest, AResumedGameShowsTheScoreAndNoMenu)
{
    // With a video ready the offer would normally show, which gives the checks that it stays
    // hidden their meaning.
    setVideoReady(true);
    HudLayer* hud = addHud(50);
    AdditionalBallsButton* extra = hud->getAdditionalBallsButton();
    ASSERT_NE(extra, nullptr);
    // Takes the place of animate_onGameStart() for a resumed game: the score is fully opaque one
    // frame later, with no fade to wait for.
    hud->prepare_ui_loadGame();
    step();
    EXPECT_FALSE(hud->getLogo()->isVisible());
    EXPECT_FALSE(hud->getBestLabel()->isVisible());
    EXPECT_EQ(hud->getScoreLabel()->getOpacity(), 255);
    EXPECT_FALSE(extra->isVisible());
    EXPECT_FALSE(extra->isActive());
    EXPECT_FALSE(hud->getShopButton()->isVisible());
    EXPECT_FALSE(hud->getShopButton()->isActive());
    // Its check is over: a ready video no longer brings it back.
    run(1.f);
    EXPECT_FALSE(extra->isVisible());
}

TEST_F(HudLayerTest, TheShopButtonPulsesWhileTheBalanceBuysALockedSkin)
{
    struct Case {
        const char* name;
        int coins;
        bool unlockAll;
        bool pulses;
    };
    // The first two cases sit on either side of the price: 500 gems buy a skin and 499 do not. The
    // third has gems to spare but nothing left to buy. It must stay last, because the loop does
    // not undo its purchases.
    const Case cases[] = {
        {"exactly the price", 500, false, true},
        {"one gem short", 499, false, false},
        {"everything owned", 5000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        // addCoins() takes a difference, so the old balance is subtracted first. Going from 500 to
        // 499 adds -500 + 499 = -1.
        Game::addCoins(-Game::getCoins() + c.coins);
        if (c.unlockAll)
            for (SHOP_ITEM item : Shop::getItems(SHOP_CATEGORY_ALL))
                ShopManager::getInstance()->set_item_purchase(item);
        HudLayer* hud = addHud(0);
        engine::Sprite* content = hud->getShopButton()->getContentSprite();
        EXPECT_EQ(content->getActionByTag(HudLayer::kShopPulseTag) != nullptr, c.pulses);
        float largest = 0.f;
        // The pulse keeps changing the scale, so the test keeps the largest value over 60 frames
        // instead of reading one moment. The tolerance allows for the peak falling between two
        // frames.
        for (int frame = 0; frame < 60; ++frame) {
            step();
            largest = std::max(largest, content->getScale());
        }
        EXPECT_NEAR(largest, c.pulses ? 1.065f : 1.f, 0.002f);
        // Asking again never stacks a second pulse.
        hud->refresh_shop_button_state();
        EXPECT_EQ(content->getNumberOfRunningActions(), c.pulses ? 1u : 0u);
    }
}

TEST_F(HudLayerTest, SpendingBelowThePriceStopsThePulseAtRest)
{
    Game::addCoins(700);
    HudLayer* hud = addHud(0);
    engine::Sprite* content = hud->getShopButton()->getContentSprite();
    step(5);
    // Makes sure the pulse is under way, so that stopping it has a changed scale to put back.
    ASSERT_GT(content->getScale(), 1.f);
    // Leaves 200 gems, below the price of 500.
    Game::addCoins(-500);
    hud->refresh_shop_button_state();
    EXPECT_EQ(content->getActionByTag(HudLayer::kShopPulseTag), nullptr);
    // The scale must be back at once, without a frame passing. Removing the action alone would
    // leave the button at its enlarged size.
    EXPECT_EQ(content->getScale(), 1.f);
    step(30);
    EXPECT_EQ(content->getScale(), 1.f);
}

TEST_F(HudLayerTest, TheGemCountRefreshesNowOrLaterAndKeepsToTheRightEdge)
{
    Game::addCoins(42);
    HudLayer* hud = addHud(0);
    EXPECT_EQ(counter->getCoinsLabel()->getString(), "42");
    // The position is the counter's horizontal middle, so half the width is added to reach the
    // edge.
    const auto rightEdge = [this] {
        return counter->getPositionX() + counter->getContentSize().width * 0.5f;
    };
    // The edge belongs at 540 - 27 = 513. The fixture placed the counter at 450, so it is the
    // refresh that moves it there.
    EXPECT_NEAR(rightEdge(), 540.f - 0.05f * 540.f, 0.01f);

    hud->refresh_coins(0.5f, 7);
    // Stops just short of the 0.5 s delay, when the old number must still show.
    run(0.45f);
    EXPECT_EQ(counter->getCoinsLabel()->getString(), "42");
    run(0.05f);
    EXPECT_EQ(counter->getCoinsLabel()->getString(), "7");

    // Six digits make the counter wider, so it has to shift left to keep its edge at 513.
    hud->refresh_coins(0.f, 123456);
    EXPECT_NEAR(rightEdge(), 540.f - 0.05f * 540.f, 0.01f);
    // Zero (and anything below one) means the stored balance.
    hud->refresh_coins(0.f, 0);
    EXPECT_EQ(counter->getCoinsLabel()->getString(), "42");
}

TEST_F(HudLayerTest, HidingTheFingerTwiceFadesOnce)
{
    HudLayer* hud = addHud(0);
    hud->hide_finger();
    EXPECT_TRUE(hud->getFingerHidden());
    run(0.15f);
    EXPECT_EQ(hud->getHintLabel()->getOpacity(), 0);
    EXPECT_EQ(hud->getFinger()->getOpacity(), 0);
    // The swing goes on unseen.
    const float x = hud->getFinger()->getPositionX();
    step(10);
    EXPECT_NE(hud->getFinger()->getPositionX(), x);

    // Restores the opacity by hand while the HUD still counts the finger as hidden. A second fade
    // would bring both back to 0 within the run below.
    hud->getHintLabel()->setOpacity(255);
    hud->getFinger()->setOpacity(255);
    hud->hide_finger();
    run(0.3f);
    EXPECT_EQ(hud->getHintLabel()->getOpacity(), 255);
    EXPECT_EQ(hud->getFinger()->getOpacity(), 255);
}

TEST_F(HudLayerTest, TheFirstLogoOfTheProcessWaitsForTheLoadingScreen)
{
    // Puts the process back to before its first logo, and has to come before the HUD is created.
    Game::getInstance()->setDidSeeLogoAnimationStart(false);
    HudLayer* first = addHud(0);
    engine::SkeletonAnimation* logo = first->getLogo();
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(logo->isLoaded());
    EXPECT_EQ(logo->getOpacity(), 0);
    // No animation is on the track yet; the logo waits, transparent, for
    // animate_logo_from_start().
    EXPECT_EQ(logo->getCurrent(0), nullptr);
    EXPECT_NEAR(logo->getBoundingBox().size.width * logo->getScale(),
                0.5f * first->getContainer()->getContentSize().width, 0.5f);

    first->animate_logo_from_start();
    EXPECT_EQ(logo->getOpacity(), 255);
    ASSERT_NE(logo->getCurrent(0), nullptr);
    EXPECT_EQ(logo->getCurrent(0)->getAnimationName(), "start");
    // The start animation plays at 0.9 of its speed, so one of 1.8 s would take 2 s. The extra 0.1
    // s below lets the idle loop take over.
    const float length = logo->getSkeletonData()->findAnimation("start")->getDuration() / 0.9f;
    run(length + 0.1f);
    ASSERT_NE(logo->getCurrent(0), nullptr);
    EXPECT_EQ(logo->getCurrent(0)->getAnimationName(), "idle");
    EXPECT_TRUE(logo->getCurrent(0)->loop);

    // Every later HUD of the process shows the logo idling at once.
    HudLayer* later = HudLayer::create();
    // This HUD is never added to the scene or stepped, so creation alone must have started the
    // idle loop. The test does not set the logo flag back itself.
    ASSERT_NE(later->getLogo()->getCurrent(0), nullptr);
    EXPECT_EQ(later->getLogo()->getCurrent(0)->getAnimationName(), "idle");
    EXPECT_EQ(later->getLogo()->getOpacity(), 255);
}
