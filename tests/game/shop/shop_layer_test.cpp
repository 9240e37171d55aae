/*
 * Drives the shop layer as a player would, with touches that reach a live scene, then reads the
 * result from the cells, the coin count, the shop manager, the recorded sounds and the host calls.
 * The fixture hooks recorders into the manager and the analytics logger, and open() puts a new
 * layer on the scene that later helpers look into. Ownership, selection and coins live outside the
 * layer, so they outlast a layer that is removed and opened again within a test. Tests that need a
 * skin already owned or in use therefore tell the manager before they call open().
 */
#include "game/shop/shop_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "game/app/game.h"
#include "game/platform/analytics_logger.h"
#include "game/platform/sound_director.h"
#include "game/screens/coins_ammount_sprite.h"
#include "game/shop/shop_ball.h"
#include "game/shop/shop_item.h"
#include "game/shop/shop_layer_cell.h"
#include "game/shop/shop_manager.h"
#include "game/shop/shop_manager_delegate.h"
#include "game/ui/sp_button.h"
#include "tests/game/platform/recording_analytics.h"
#include "tests/game/screens/screen_fixture.h"

using engine::Vec2;

namespace {

// The audio backend records full paths, so a sound has to go through the same two steps before it
// can be compared with what was played.
std::string soundPath(gSound sound)
{
    return SoundDirector::fullSoundPath(SoundDirector::gSoundName(sound));
}

// Compares texture pointers, not pixels: the cache hands out one texture per path, so the same
// pointer means the same picture. A sprite without a texture is rejected first, or a failed load
// could match it as null.
bool showsPicture(engine::Sprite* sprite, const std::string& path)
{
    return sprite->getTexture() && sprite->getTexture() == engine::TextureCache::getInstance().addImage(path);
}

// Keeps the selections in the order they were told, repeats included, so a test can also prove
// that nothing was announced.
class SelectionRecorder : public ShopManagerDelegate {
public:
    void shop_item_selected_didchange(SHOP_ITEM item) override { heard.push_back(item); }
    std::vector<SHOP_ITEM> heard;
};

class ShopLayerTest : public prismo::test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        if (IsSkipped()) return;
        AnalyticsLogger::setInstance(analytics);
        ShopManager::getInstance()->setDelegate(&selections);
    }
    void TearDown() override
    {
        // The manager is a singleton holding a plain pointer to a member of this fixture, so the
        // pointer is cleared before the fixture goes away.
        ShopManager::getInstance()->setDelegate(nullptr);
        AnalyticsLogger::setInstance(nullptr);
        ScreenFixture::TearDown();
    }

    // The scene owns the layer and `shop` merely points at it. One frame is run before returning,
    // so tests look at a grid that has been through an update. A test that opens the shop twice
    // removes the first layer before the second call, or both would take touches.
    ShopLayer* open()
    {
        shop = ShopLayer::create();
        shop->setBackCallback([this] { ++closed; });
        scene()->addChild(shop);
        step();
        return shop;
    }
    // All skins sit in section 0 and are numbered row by row, three to a row: index 4 is the
    // middle of the second row. Needs an open shop.
    ShopLayerCell* cell(int index) const
    {
        return static_cast<ShopLayerCell*>(shop->getGrid()->getCellAt(0, index));
    }
    // The cell's position is relative to the scrolled container, so the world point changes with
    // every scroll. Ask for it after scrolling, not before.
    Vec2 centreOf(int index) const
    {
        ShopLayerCell* c = cell(index);
        return c->getParent()->convertToWorldSpace(c->getPosition());
    }
    // Coins can only be changed here by a difference, so the wanted total is turned into one: with
    // 499 held, setCoins(500) adds 1.
    void setCoins(int coins) { Game::addCoins(coins - Game::getCoins()); }
    // Counts over the whole test, across reopened shops. The name hides the fixture's own
    // played(), which is why the call inside is qualified.
    int played(gSound sound) const
    {
        int count = 0;
        for (const std::string& path : ScreenFixture::played()) count += path == soundPath(sound);
        return count;
    }

    std::shared_ptr<prismo::test::RecordingAnalytics> analytics =
        std::make_shared<prismo::test::RecordingAnalytics>();
    SelectionRecorder selections;
    ShopLayer* shop = nullptr;
    // Raised by the back callback set in open(), so it counts how often the layer asked to be
    // closed.
    int closed = 0;
};

TEST_F(ShopLayerTest, AtFirstStartDefaultIsInUseAndEveryOtherSkinIsLockedOrSocial)
{
    open();
    SPCollectionView* grid = shop->getGrid();
    EXPECT_EQ(shop->getTitleLabel()->getString(), "BALLS");
    ASSERT_EQ(grid->getCells().size(), 36u);
    // Opened on the first row.
    EXPECT_FLOAT_EQ(grid->getContainer()->getPositionY(), grid->getContentSize().height);

    // Cell order has to follow the catalogue order, as the other tests reach skins by a fixed
    // index.
    const std::vector<SHOP_ITEM> items = Shop::getItems(SHOP_CATEGORY_BALLS);
    // A cell takes one of three forms: the default skin in use with a check mark, the two social
    // skins with a name and no price, and the rest with a price and a lock.
    for (int i = 0; i < 36; ++i) {
        SCOPED_TRACE(i);
        ShopLayerCell* c = cell(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getItem()->getId(), items[i]);
        const SHOP_ITEM id = items[i];
        if (id == SHOP_ITEM_DEFAULT) {
            EXPECT_TRUE(c->getCheckMark()->isVisible());
            EXPECT_FALSE(c->getLockIcon()->isVisible());
            EXPECT_FALSE(c->getPriceCounter()->isVisible());
            EXPECT_FALSE(c->getNameLabel()->isVisible());
            EXPECT_EQ(c->getFrame()->getColor(), engine::Color3B(254, 222, 50));
            continue;
        }
        EXPECT_FALSE(c->getCheckMark()->isVisible());
        EXPECT_TRUE(c->getLockIcon()->isVisible());
        EXPECT_EQ(c->getFrame()->getColor(), engine::Color3B::WHITE);
        if (id == SHOP_ITEM_HEARTY || id == SHOP_ITEM_SHUTTER) {
            EXPECT_FALSE(c->getPriceCounter()->isVisible());
            EXPECT_TRUE(c->getNameLabel()->isVisible());
            EXPECT_EQ(c->getNameLabel()->getString(), id == SHOP_ITEM_HEARTY ? "LIKE" : "FOLLOW");
            EXPECT_TRUE(showsPicture(
                c->getLockIcon(), id == SHOP_ITEM_HEARTY ? "shop/fb_icon.png" : "shop/instagram_icon.png"));
        } else {
            EXPECT_TRUE(c->getPriceCounter()->isVisible());
            EXPECT_EQ(c->getPriceCounter()->getCoinsLabel()->getString(), "500");
            EXPECT_FALSE(c->getNameLabel()->isVisible());
            EXPECT_TRUE(showsPicture(c->getLockIcon(), "shop/locked.png"));
        }
    }
    // The first rows are shown, the rest culled.
    EXPECT_TRUE(cell(0)->isVisible());
    EXPECT_FALSE(cell(35)->isVisible());
}

TEST_F(ShopLayerTest, FiveHundredGemsBuyASkinAndFourHundredNinetyNineDoNot)
{
    struct Case {
        int coins;
        bool buys;
        int left;
    };
    // The refused case must come first, because a bought MOON stays owned for the rest of the
    // test. 499 coins are left untouched; the second pass tops them up by 1 to 500, and the
    // purchase takes them to 0.
    for (const Case c : {Case{499, false, 499}, Case{500, true, 0}}) {
        SCOPED_TRACE(c.coins);
        setCoins(c.coins);
        open();
        // Cell 3 is MOON, sold for gems.
        tap(centreOf(3));
        EXPECT_EQ(Game::getCoins(), c.left);
        EXPECT_EQ(ShopManager::getInstance()->is_item_purchased(SHOP_ITEM_MOON), c.buys);
        EXPECT_EQ(cell(3)->isSelected(), c.buys);
        EXPECT_EQ(cell(0)->isSelected(), !c.buys);
        // Still 1 after the second pass: the refusal at 499 played it and the purchase adds none.
        EXPECT_EQ(played(SOUND_SHOP_NEGATIVE), 1);
        EXPECT_EQ(played(SOUND_UNLOCK_BALL), c.buys ? 1 : 0);
        shop->removeFromParent();
    }
    // The count of owned skins includes the one everyone has.
    EXPECT_EQ(analytics->events, std::vector<std::string>{"BALLS_PURCHASED/COUNT/2/0"});
    EXPECT_EQ(selections.heard, std::vector<SHOP_ITEM>{SHOP_ITEM_MOON});
    EXPECT_EQ(ShopManager::getInstance()->get_item_selected(SHOP_CATEGORY_BALLS), SHOP_ITEM_MOON);
}

TEST_F(ShopLayerTest, ABoughtSkinShowsItsCheckMarkAndItsBallCirclesTheField)
{
    setCoins(500);
    open();
    tap(centreOf(4));
    ShopLayerCell* bought = cell(4);
    EXPECT_TRUE(bought->getCheckMark()->isVisible());
    EXPECT_FALSE(bought->getLockIcon()->isVisible());
    EXPECT_EQ(bought->getFrame()->getColor(), engine::Color3B(254, 222, 50));
    // The old skin shows its name again and its ball rests.
    EXPECT_TRUE(cell(0)->getNameLabel()->isVisible());
    EXPECT_EQ(cell(0)->getNameLabel()->getString(), "DEFAULT");
    EXPECT_EQ(cell(0)->getBall()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(cell(0)->getBall()->getPosition(), cell(0)->getDarkBackground()->getPosition());

    // A second of frames lets the orbit carry the ball off its resting place and the check mark
    // finish growing.
    run(1.f);
    ShopBall* ball = bought->getBall();
    EXPECT_NE(ball->getActionByTag(ShopLayerCell::kBallOrbitTag), nullptr);
    EXPECT_NE(ball->getActionByTag(ShopLayerCell::kBallSpinTag), nullptr);
    EXPECT_NE(ball->getColorStep(), 0);
    EXPECT_NE(ball->getPosition(), bought->getDarkBackground()->getPosition());
    // The check mark has grown to a quarter of the cell.
    EXPECT_NEAR(bought->getCheckMark()->getBoundingBox().size.width, 0.25f * bought->getContentSize().width,
                0.5f);
}

TEST_F(ShopLayerTest, TouchingTheSkinInUseClosesTheShop)
{
    open();
    tap(centreOf(0));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(played(SOUND_SHOP_POSITIVE), 1);
    EXPECT_TRUE(selections.heard.empty());
}

TEST_F(ShopLayerTest, AnOwnedSkinIsPickedAndTheOldOneLetGo)
{
    // Owned through the manager without paying, so with 0 coins a successful pick shows that
    // choosing an owned skin costs nothing.
    ShopManager::getInstance()->set_item_purchase(SHOP_ITEM_SLEEK);
    open();
    const int sleek = 9;  // tenth place in the shop
    // Index 9 is in the fourth row, so it is brought to the top of the grid before being touched.
    // Frames run before centreOf() is read, so that it gives the scrolled place.
    shop->getGrid()->scrollToCellAt(0, sleek, 0.f, false, nullptr);
    step(2);
    tap(centreOf(sleek));
    EXPECT_EQ(ShopManager::getInstance()->get_item_selected(SHOP_CATEGORY_BALLS), SHOP_ITEM_SLEEK);
    EXPECT_TRUE(cell(sleek)->isSelected());
    EXPECT_FALSE(cell(0)->isSelected());
    EXPECT_EQ(played(SOUND_SHOP_POSITIVE), 1);
    EXPECT_EQ(Game::getCoins(), 0);
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(ShopLayerTest, ASocialSkinIsGivenOneSecondAfterItsPageIsOpened)
{
    struct Case {
        int index;
        SHOP_ITEM id;
        const char* link;
    };
    for (const Case c :
         {Case{1, SHOP_ITEM_HEARTY, "open_facebook"}, Case{2, SHOP_ITEM_SHUTTER, "open_instagram"}}) {
        SCOPED_TRACE(c.link);
        open();
        // Drops the calls made while opening, so that the last one recorded must come from the
        // tap.
        host->calls.clear();
        tap(centreOf(c.index));
        ASSERT_FALSE(host->calls.empty());
        EXPECT_EQ(host->calls.back().name, c.link);
        // The two checks bracket the delay: after 0.9 s the skin is not yet given, and a further
        // 0.15 s makes 1.05 s, just past the second.
        run(0.9f);
        EXPECT_FALSE(ShopManager::getInstance()->is_item_purchased(c.id));
        run(0.15f);
        EXPECT_TRUE(ShopManager::getInstance()->is_item_purchased(c.id));
        EXPECT_EQ(ShopManager::getInstance()->get_item_selected(SHOP_CATEGORY_BALLS), c.id);
        EXPECT_TRUE(cell(c.index)->isSelected());
        EXPECT_FALSE(cell(c.index)->getLockIcon()->isVisible());
        // In the second round HEARTY was in use when the shop opened, so a count of one also
        // proves that it was let go.
        const auto cells = shop->getGrid()->getCells();
        EXPECT_EQ(std::count_if(
                      cells.begin(), cells.end(),
                      [](SPCollectionViewCell* x) { return static_cast<ShopLayerCell*>(x)->isSelected(); }),
                  1);
        shop->removeFromParent();
    }
    EXPECT_EQ(played(SOUND_SHOP_POSITIVE), 2);
    EXPECT_EQ(Game::getCoins(), 0);
}

TEST_F(ShopLayerTest, TheVideoButtonIsGreyWithoutAVideoAndPinkWithOne)
{
    int asked = 0;
    open();
    shop->setVideoCallback([&] { ++asked; });
    SPButton* button = shop->getVideoButton();
    EXPECT_FALSE(button->isActive());
    EXPECT_EQ(button->getContentSprite()->getColor(), engine::Color3B(123, 123, 123));
    EXPECT_TRUE(showsPicture(shop->getRewardCounter()->getCoinSprite(), "shop/money_inactive.png"));
    EXPECT_EQ(shop->getRewardCounter()->getCoinsLabel()->getString(), "+100");
    const Vec2 onButton = button->getParent()->convertToWorldSpace(button->getPosition());
    tap(onButton);
    EXPECT_EQ(asked, 0);

    // Changes just the host's answer; the button takes it up when it is refreshed on the next
    // line.
    setVideoReady(true);
    shop->refresh_video_reward_button();
    EXPECT_TRUE(button->isActive());
    EXPECT_EQ(button->getContentSprite()->getColor(), engine::Color3B(250, 65, 195));
    EXPECT_TRUE(showsPicture(shop->getRewardCounter()->getCoinSprite(), "shop/gem_pink.png"));

    // One touch asks for the video and greys the button until the next refresh.
    tap(onButton);
    // This second tap lands on a button already greyed by the first, so the count stays at 1.
    tap(onButton);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(button->isActive());
    EXPECT_EQ(button->getContentSprite()->getColor(), engine::Color3B(123, 123, 123));
}

TEST_F(ShopLayerTest, TheGridOpensWithTheSkinInUseHalfACellBelowItsTop)
{
    const int shroom = 15;  // sixteenth place: the sixth row
    ShopManager::getInstance()->set_item_purchase(SHOP_ITEM_SHROOM);
    ShopManager::getInstance()->set_item_selected(SHOP_ITEM_SHROOM);
    open();
    SPCollectionView* grid = shop->getGrid();
    ShopLayerCell* picked = cell(shroom);
    EXPECT_TRUE(picked->isSelected());
    EXPECT_TRUE(picked->isVisible());
    EXPECT_FALSE(cell(0)->isVisible());
    // The grid's position is its centre, so half its height up is the top edge.
    const float gridTop =
        grid->getParent()->convertToWorldSpace(grid->getPosition()).y + 0.5f * grid->getContentSize().height;
    const float half = 0.5f * picked->getContentSize().height;
    // With a grid top at 900 and cells 200 high, half is 100: the cell's centre should be at 700,
    // its upper edge at 800, which is 900 - 100.
    EXPECT_NEAR(centreOf(shroom).y + half, gridTop - half, 0.5f);
}

TEST_F(ShopLayerTest, TheLastSkinInUseOpensTheGridAtItsEnd)
{
    ShopManager::getInstance()->set_item_purchase(SHOP_ITEM_ALIEN);
    ShopManager::getInstance()->set_item_selected(SHOP_ITEM_ALIEN);
    open();
    EXPECT_TRUE(cell(35)->isVisible());
    EXPECT_FALSE(cell(0)->isVisible());
    // The last row cannot come up to half a cell below the top: the grid opens at its
    // end and stays there.
    SPCollectionView* grid = shop->getGrid();
    // The container's y grows as the grid scrolls down: it equals the grid's height at the first
    // row and the container's own height at the last.
    const float end = grid->getContainer()->getContentSize().height;
    EXPECT_NEAR(grid->getContainer()->getPositionY(), end, 0.5f);
    EXPECT_NEAR(grid->getTrackingNode()->getPositionY(), end, 0.5f);
    // The tracking node agrees with the container, so two more seconds of frames must not pull the
    // grid away from its end.
    run(2.f);
    EXPECT_NEAR(grid->getContainer()->getPositionY(), end, 0.5f);
}

TEST_F(ShopLayerTest, DraggingTheGridScrollsInsteadOfBuying)
{
    // Enough for the skin, so it is the drag and not a lack of coins that prevents the purchase.
    setCoins(5000);
    open();
    const Vec2 start = centreOf(4);
    touch(Phase::BEGAN, start);
    touch(Phase::MOVED, start + Vec2(0.f, 30.f));
    touch(Phase::MOVED, start + Vec2(0.f, 60.f));
    // Lifted where the last move ended, still 60 above the start; a cell that ignored the movement
    // would take this as a tap and sell the skin.
    touch(Phase::ENDED, start + Vec2(0.f, 60.f));
    EXPECT_EQ(Game::getCoins(), 5000);
    EXPECT_FALSE(cell(4)->isSelected());
    EXPECT_GT(shop->getGrid()->getContainer()->getPositionY(), shop->getGrid()->getContentSize().height);
}

}  // namespace
