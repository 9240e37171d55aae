/*
 * Works the shop as part of the main scene, with the balls in play behind it and the gem counter
 * above it. Touches and the back key go in through the screen, and the outcome is read from the
 * balance, the shop manager, the sounds played and the calls recorded by the host. The shop layer
 * exists only while it is open, so the helpers look it up afresh at each use. Video rewards and
 * social skins arrive after a delay, and those tests step time to either side of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/sprite.h"
#include "game/app/game.h"
#include "game/app/game_scene.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/platform/ad_manager_delegate.h"
#include "game/platform/sound_director.h"
#include "game/screens/coins_ammount_sprite.h"
#include "game/screens/hud_layer.h"
#include "game/shop/shop_layer.h"
#include "game/shop/shop_layer_cell.h"
#include "game/shop/shop_manager.h"
#include "game/ui/sp_button.h"
#include "tests/game/app/main_scene_fixture.h"

namespace {

class GameSceneShopTest : public prismo::test::MainSceneFixture {
protected:
    ShopLayer* shop() const { return main()->getShopLayer(); }
    // Counts the layers really attached to the scene. A second shop would show here even if
    // getShopLayer() knew of only one.
    int shopsOnScreen() const
    {
        const auto& children = main()->getChildren();
        return static_cast<int>(std::count_if(children.begin(), children.end(), [](engine::Node* child) {
            return dynamic_cast<ShopLayer*>(child) != nullptr;
        }));
    }
    void openShop() { tapButton(main()->getHud()->getShopButton()); }
    // Needs an open shop, since shop() is null otherwise. A cell's position is in its parent's
    // space, so the parent converts it to the point to touch.
    void tapCell(int index)
    {
        auto* cell = shop()->getGrid()->getCellAt(0, index);
        ASSERT_NE(cell, nullptr);
        tap(cell->getParent()->convertToWorldSpace(cell->getPosition()));
    }
    // Hides the base fixture's function of the same name, which lists all paths played; this one
    // counts how often a single sound's full path occurs there.
    int played(gSound sound) const
    {
        const std::string path = SoundDirector::fullSoundPath(SoundDirector::gSoundName(sound));
        const auto paths = ScreenFixture::played();
        return static_cast<int>(std::count(paths.begin(), paths.end(), path));
    }
    int flyingGems() const
    {
        // The cache gives one texture per file, so comparing pointers is enough to recognise a
        // gem. Only direct children of the scene are counted, not sprites nested inside the
        // counter.
        engine::Texture2D* gem = engine::TextureCache::getInstance().addImage("gem_big.png");
        int count = 0;
        for (engine::Node* child : main()->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->getTexture() == gem)
                ++count;
        return count;
    }
    int hostCalls(const std::string& name) const
    {
        return static_cast<int>(std::count_if(host->calls.begin(), host->calls.end(),
                                              [&](const auto& call) { return call.name == name; }));
    }
};

TEST_F(GameSceneShopTest, TheShopButtonOpensOneShopAboveThePauseAndBelowTheGemCounter)
{
    build();
    openShop();
    ASSERT_NE(shop(), nullptr);
    EXPECT_EQ(shop()->getLocalZOrder(), GameScene::kZShop);
    EXPECT_GT(main()->getCoinsCounter()->getLocalZOrder(), shop()->getLocalZOrder());
    // The shop covers the button now; the command itself refuses a second shop too.
    openShop();
    // Calls the command directly, past the layer that takes the touches, to show that it makes its
    // own check.
    main()->didSelect_menu_customize();
    EXPECT_EQ(shopsOnScreen(), 1);
}

TEST_F(GameSceneShopTest, TheBackButtonAndTheBackKeyCloseTheShopAndTheShopButtonFollowsTheBalance)
{
    build();
    openShop();
    tapButton(shop()->getBackButton());
    EXPECT_EQ(shop(), nullptr);
    EXPECT_EQ(shopsOnScreen(), 0);

    openShop();
    ASSERT_NE(shop(), nullptr);
    // Enough gems for a locked skin: once the shop closes, its button invites again.
    engine::Sprite* shopButton = main()->getHud()->getShopButton()->getContentSprite();
    // The gems arrive while the shop is open and the button stays still; its pulse is decided when
    // the shop closes.
    Game::addCoins(1000);
    EXPECT_EQ(shopButton->getActionByTag(HudLayer::kShopPulseTag), nullptr);
    back();
    EXPECT_EQ(shop(), nullptr);
    EXPECT_NE(shopButton->getActionByTag(HudLayer::kShopPulseTag), nullptr);
    // The back key went to the shop, not to the quit question beneath it.
    EXPECT_EQ(main()->getExitLayer(), nullptr);
}

TEST_F(GameSceneShopTest, TouchingTheSkinInUseClosesTheShop)
{
    build();
    openShop();
    // Cell 0 holds the skin in use at the start, so the touch is a confirmation and not a
    // purchase.
    tapCell(0);
    EXPECT_EQ(shop(), nullptr);
    EXPECT_EQ(played(SOUND_SHOP_POSITIVE), 1);
}

TEST_F(GameSceneShopTest, TheVideoButtonLightsUpWhenAVideoIsReportedWhileTheShopIsOpen)
{
    // Set before the scene is built, so the shop opens with no video to offer and its button
    // unlit.
    videoReady(false);
    build();
    // A report while the shop is closed changes nothing.
    reportVideo(VIDEO_STATE_AVAILABLE);
    openShop();
    SPButton* button = shop()->getVideoButton();
    EXPECT_FALSE(button->isActive());
    EXPECT_EQ(button->getContentSprite()->getColor(), engine::Color3B(123, 123, 123));

    // Both steps are made: the host now answers that a video is ready, and the report tells the
    // open shop about it.
    videoReady(true);
    reportVideo(VIDEO_STATE_AVAILABLE);
    EXPECT_TRUE(button->isActive());
    EXPECT_EQ(button->getContentSprite()->getColor(), engine::Color3B(250, 65, 195));
}

TEST_F(GameSceneShopTest, AWatchedShopVideoCreditsAHundredGemsAtOnceThenTheBurstAndTheSound)
{
    videoReady(true);
    build();
    const int before = Game::getCoins();
    openShop();
    tapButton(shop()->getVideoButton());
    EXPECT_EQ(hostCalls("showHeyzapVideoAdWithCallBack"), 1);
    EXPECT_NE(std::find(events().begin(), events().end(), "VIDEO_ADS/FROM_SHOP/PRESSED/0"), events().end());
    // The button goes dark with the press, before the video has ended.
    EXPECT_FALSE(shop()->getVideoButton()->isActive());

    reportVideo(VIDEO_STATE_COMPLETED);
    // The reward is due between 0.2 and 0.3 seconds after the report: nothing has changed at the
    // first mark, and at the second the balance, the burst and the sound have all come.
    run(0.2f);
    EXPECT_EQ(Game::getCoins(), before);
    EXPECT_EQ(played(SOUND_VIDEO_AD_COMPLETE), 0);
    run(0.1f);
    EXPECT_EQ(Game::getCoins(), before + ShopLayer::kVideoReward);
    // One sprite flies for each gem, so the burst is as large as the reward.
    EXPECT_EQ(flyingGems(), ShopLayer::kVideoReward);
    EXPECT_EQ(played(SOUND_VIDEO_AD_COMPLETE), 1);
    // The shop stays open over the burst; the gems land in the counter above it.
    EXPECT_NE(shop(), nullptr);
    // By now the burst is over and the label has caught up with the balance, which was credited
    // before the gems flew.
    run(2.f);
    EXPECT_EQ(flyingGems(), 0);
    EXPECT_EQ(main()->getCoinsCounter()->getCoinsLabel()->getString(),
              std::to_string(before + ShopLayer::kVideoReward));
}

TEST_F(GameSceneShopTest, AnUnfinishedShopVideoPaysNothing)
{
    videoReady(true);
    build();
    const int before = Game::getCoins();
    openShop();
    tapButton(shop()->getVideoButton());
    reportVideo(VIDEO_STATE_INCOMPLETE);
    // Well past the 0.3 seconds by which a completed video would have paid.
    run(1.f);
    EXPECT_EQ(Game::getCoins(), before);
    EXPECT_NE(shop(), nullptr);
}

TEST_F(GameSceneShopTest, APurchaseInTheShopReskinsEveryBallInPlayBehindIt)
{
    build();
    // With no balls the loop below would pass without checking anything.
    ASSERT_FALSE(gameplay()->getBalls().empty());
    // The counter must read 0 at the end, so the purchase has to take the whole balance, these
    // gems included.
    Game::addCoins(500);
    openShop();
    // Cell 3 is MOON.
    tapCell(3);
    ASSERT_EQ(ShopManager::getInstance()->get_item_selected(SHOP_CATEGORY_BALLS), SHOP_ITEM_MOON);
    EXPECT_NE(shop(), nullptr);
    // The skin is already in the cache if the balls wear it, so this gives the same pointer and
    // not a second texture.
    engine::Texture2D* moon =
        engine::TextureCache::getInstance().addImage(Shop::getItemImgPath(SHOP_ITEM_MOON));
    ASSERT_NE(moon, nullptr);
    for (const auto& ball : gameplay()->getBalls()) EXPECT_EQ(ball->getTexture(), moon);
    // And the counter over the shop shows what is left.
    EXPECT_EQ(main()->getCoinsCounter()->getCoinsLabel()->getString(), "0");
}

TEST_F(GameSceneShopTest, ASocialSkinIsGivenWhenTheShopClosesWithinItsSecond)
{
    struct Case {
        const char* name;
        int cell;
        SHOP_ITEM id;
        bool byKey;
    };
    // Both cases run in one scene, one after the other. The second therefore starts with the first
    // skin selected and has to replace it.
    const Case cases[] = {
        {"the back button", 1, SHOP_ITEM_HEARTY, false},
        {"the back key", 2, SHOP_ITEM_SHUTTER, true},
    };
    const auto manager = ShopManager::getInstance();
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openShop();
        tapCell(c.cell);
        // Half of the second has gone, so the skin is still pending; the assertion below makes
        // sure that closing the shop is what gives it.
        run(0.5f);
        ASSERT_FALSE(manager->is_item_purchased(c.id));
        if (c.byKey)
            back();
        else
            tapButton(shop()->getBackButton());
        ASSERT_EQ(shopsOnScreen(), 0);
        EXPECT_TRUE(manager->is_item_purchased(c.id));
        EXPECT_EQ(manager->get_item_selected(SHOP_CATEGORY_BALLS), c.id);
        // The balls behind the shop took it.
        engine::Texture2D* skin = engine::TextureCache::getInstance().addImage(Shop::getItemImgPath(c.id));
        ASSERT_FALSE(gameplay()->getBalls().empty());
        for (const auto& ball : gameplay()->getBalls()) EXPECT_EQ(ball->getTexture(), skin);
        // The second running out gives nothing twice.
        run(1.f);
        EXPECT_EQ(played(SOUND_SHOP_POSITIVE), 0);
    }
}

TEST_F(GameSceneShopTest, ASocialSkinIsGivenWhenTheGameClosesWithinItsSecond)
{
    build();
    openShop();
    tapCell(1);
    run(0.5f);
    // Ending takes effect with the next frame, hence the step. The skin is still pending at this
    // point and must be given while the game shuts down, or the player would lose it.
    director()->end();
    step();
    ASSERT_TRUE(director()->isEnded());
    EXPECT_TRUE(ShopManager::getInstance()->is_item_purchased(SHOP_ITEM_HEARTY));
    EXPECT_EQ(ShopManager::getInstance()->get_item_selected(SHOP_CATEGORY_BALLS), SHOP_ITEM_HEARTY);
}

}  // namespace
