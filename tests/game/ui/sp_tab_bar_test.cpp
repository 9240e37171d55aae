/*
 * Builds a tab bar from a delegate that supplies three items, taps the screen and checks which
 * indices the delegate hears. A node behind the bar claims whatever touch gets to it, so its
 * counter tells whether the bar kept a touch or let it pass. The delegate records its two calls in
 * separate lists: touches end up in the selected one, changeItemByIndex in the changed one.
 */
#include "game/ui/sp_tab_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/event_listener_touch.h"
#include "game/ui/sp_tab_bar_delegate.h"
#include "game/ui/sp_tab_bar_item.h"
#include "tests/game/ui/phone_screen_fixture.h"

namespace {

using engine::Vec2;

struct Tabs : SPTabBarDelegate {
    int numberOfItemsInTabBar(SPTabBar*) override { return count; }
    SPTabBarItem* tabBarItemAtIndex(SPTabBar*, int) override { return SPTabBarItem::create(); }
    void tabBarDidSelectItem(SPTabBar*, SPTabBarItem* item) override
    {
        // A null item is written down as -1, which no real item has as its index.
        selected.push_back(item ? item->getIndex() : -1);
    }
    void tabBarDidChangeItem(SPTabBar*, SPTabBarItem* item) override
    {
        changed.push_back(item ? item->getIndex() : -1);
    }
    int count = 3;
    std::vector<int> selected;
    std::vector<int> changed;
};

class SPTabBarTest : public prismo::test::PhoneScreenFixture {
protected:
    void SetUp() override
    {
        PhoneScreenFixture::SetUp();
        // A claiming node behind the bar, covering the whole screen.
        behind = engine::Node::create();
        behind->setContentSize(engine::Size(640.f, 1136.f));
        screen->addChild(behind);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touchesBehind;
            // Returning true claims the touch, so it stops here and each one that gets past the
            // bar is counted once.
            return true;
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, behind);

        // 300 x 50, its centre at (320, 100): it spans x 170 to 470 and y 75 to 125.
        bar = SPTabBar::createWithSize(engine::Size(300.f, 50.f));
        bar->setPosition(320.f, 100.f);
        bar->setTabBarDelegate(&tabs);
        // The higher order puts the bar in front of the node behind, and with scene graph priority
        // the front node is offered a touch first.
        screen->addChild(bar, 1);
        // Comes after the delegate is set, since the number of items and the items themselves are
        // asked from it; without one nothing is laid out.
        bar->configure();
    }

    void tap(float x, float y)
    {
        down(x, y);
        up(x, y);
    }

    Tabs tabs;
    SPTabBar* bar = nullptr;
    engine::Node* behind = nullptr;
    int touchesBehind = 0;
};

TEST_F(SPTabBarTest, ItemsShareTheBarsWidthLeftToRight)
{
    ASSERT_EQ(bar->getAllItems().size(), 3u);
    // Positions inside the bar: three items share 300, so each is 100 wide and the centres lie at
    // 100 x i + 50.
    const float centres[] = {50.f, 150.f, 250.f};
    for (int i = 0; i < 3; ++i) {
        SPTabBarItem* item = bar->getItemByIndex(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getParent(), bar);
        EXPECT_EQ(item->getContentSize(), engine::Size(100.f, 50.f));
        EXPECT_EQ(item->getPosition(), Vec2(centres[i], 25.f));
    }
    EXPECT_EQ(bar->getItemByIndex(3), nullptr);
    EXPECT_EQ(bar->getOpacity(), 0);
}

TEST_F(SPTabBarTest, ATouchOnAnItemSelectsItAndGoesNoFurther)
{
    tap(200.f, 100.f);
    tap(320.f, 120.f);
    // One point inside the bar's right edge at 470 and its lower edge at 75, so the last item
    // reaches right into the corner.
    tap(469.f, 76.f);
    EXPECT_EQ(tabs.selected, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(touchesBehind, 0);
    // Moving off the item and letting go there selects nothing more.
    down(320.f, 100.f);
    move(600.f, 600.f);
    up(600.f, 600.f);
    // The added 1 comes from touching down on the middle item; neither the move nor the release
    // elsewhere adds to it or takes it back.
    EXPECT_EQ(tabs.selected, (std::vector<int>{0, 1, 2, 1}));
    EXPECT_TRUE(tabs.changed.empty());
}

TEST_F(SPTabBarTest, ATouchBesideEveryItemReachesTheNodeBehind)
{
    tap(160.f, 100.f);  // left of the bar
    tap(320.f, 130.f);  // above it
    tap(320.f, 600.f);
    EXPECT_TRUE(tabs.selected.empty());
    EXPECT_EQ(touchesBehind, 3);
}

TEST_F(SPTabBarTest, ScaledItemsAreHitWhereTheyAreDrawn)
{
    // An item grown to twice its size reaches past its place in the bar.
    bar->getItemByIndex(0)->setScale(2.f);
    // The item's centre is at x = 170 + 50 = 220. At twice its size it reaches 100 to either side,
    // from 120 to 320, so 140 hits it although the bar itself starts at 170.
    tap(140.f, 100.f);  // left of the bar, on the grown first item
    EXPECT_EQ(tabs.selected, (std::vector<int>{0}));
    EXPECT_EQ(touchesBehind, 0);
}

TEST_F(SPTabBarTest, AnItemTakenOffTheBarIsNoLongerAnItem)
{
    SPTabBarItem* middle = bar->getItemByIndex(1);
    middle->removeFromParent();
    EXPECT_EQ(bar->getAllItems().size(), 2u);
    // The items left keep their indices: 1 is now empty and the last item is still 2, not moved
    // down to 1.
    EXPECT_EQ(bar->getItemByIndex(1), nullptr);
    tap(320.f, 100.f);
    EXPECT_TRUE(tabs.selected.empty());
    EXPECT_EQ(touchesBehind, 1);
    bar->changeItemByIndex(2);
    EXPECT_EQ(tabs.changed, (std::vector<int>{2}));
}

TEST_F(SPTabBarTest, WithoutADelegateNothingIsLaidOut)
{
    SPTabBar* bare = SPTabBar::createWithSize(engine::Size(300.f, 50.f));
    bare->configure();
    EXPECT_TRUE(bare->getAllItems().empty());
    EXPECT_EQ(bare->getChildrenCount(), 0u);
    bare->selectItemByIndex(0);  // nobody to tell, nothing happens
}

}  // namespace
