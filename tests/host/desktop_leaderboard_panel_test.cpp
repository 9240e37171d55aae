/*
 * Scores reach the panel either through DesktopGameServices or straight through
 * showOverRunningScene, and the tests then look it up by name among the running scene's children
 * to read its lines. Closing is driven through the event dispatcher, with listeners of the game's
 * own on the same scene to count any input that gets past the panel. The panel has to be gone as
 * soon as the closing event is dispatched, before another frame is stepped.
 */
#include "host/desktop_leaderboard_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "host/desktop_game_services.h"
#include "tests/support/director_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Phase = engine::EventDispatcher::TouchPhase;

class DesktopLeaderboardPanelTest : public prismo::test::DirectorFixture {
protected:
    DesktopLeaderboardPanel* panel() const
    {
        // Null when no child has the name or when that child is of another type, so a null result
        // serves as the check for a closed panel.
        return dynamic_cast<DesktopLeaderboardPanel*>(
            scene()->getChildByName(DesktopLeaderboardPanel::kName));
    }
    int panelsInScene() const
    {
        int count = 0;
        for (auto* child : scene()->getChildren())
            count += child->getName() == DesktopLeaderboardPanel::kName;
        return count;
    }
    engine::EventDispatcher* dispatcher() const { return director()->getEventDispatcher(); }

    prismo::test::TempDir data;
};

TEST_F(DesktopLeaderboardPanelTest, ShowingTheBoardsPutsOnePanelOverTheGameWithEachBest)
{
    DesktopGameServices services(data.str());
    services.initialize();
    services.showAllLeaderboards();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->getLines(), (std::vector<std::string>{"Leaderboards", "No scores yet"}));

    // The first panel is still up when the boards are shown again, so the count of 1 below means
    // the second showing does not stack on the first.
    services.submitScore("highscore", 120);
    services.submitScore("weekly", 7);
    services.showAllLeaderboards();
    EXPECT_EQ(panelsInScene(), 1);
    EXPECT_EQ(panel()->getLines(), (std::vector<std::string>{"Leaderboards", "highscore  120", "weekly  7"}));
    EXPECT_EQ(panel()->getLocalZOrder(), DesktopLeaderboardPanel::kZOrder);
    std::vector<std::string> shown;
    // The labels sit three levels down, under the panel's children and their rows; their texts in
    // child order must match getLines().
    for (auto* child : panel()->getChildren())
        for (auto* row : child->getChildren())
            for (auto* text : row->getChildren())
                if (auto* label = dynamic_cast<engine::Label*>(text)) shown.push_back(label->getString());
    EXPECT_EQ(shown, panel()->getLines());
}

TEST_F(DesktopLeaderboardPanelTest, ATapOrTheBackKeyClosesItAndNeitherReachesTheGame)
{
    int gameTouches = 0, gameKeys = 0;
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++gameTouches > 0; };
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](engine::KeyCode, engine::Event*) { ++gameKeys; };
    dispatcher()->addEventListenerWithSceneGraphPriority(touches, scene());
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, scene());

    ASSERT_TRUE(DesktopLeaderboardPanel::showOverRunningScene({{"highscore", 3}}));
    dispatcher()->dispatchTouch(Phase::BEGAN, 1, {100.f, 100.f});
    EXPECT_NE(panel(), nullptr);
    dispatcher()->dispatchTouch(Phase::ENDED, 1, {100.f, 100.f});
    EXPECT_EQ(panel(), nullptr);
    step(1);

    ASSERT_TRUE(DesktopLeaderboardPanel::showOverRunningScene({{"highscore", 3}}));
    // The game's listener counts releases, so gameKeys stays 0 only if the release that belongs to
    // the closing press is kept from it too.
    dispatcher()->dispatchKey(engine::KeyCode::KEY_BACK, true);
    dispatcher()->dispatchKey(engine::KeyCode::KEY_BACK, false);
    EXPECT_EQ(panel(), nullptr);
    step(1);

    EXPECT_EQ(gameTouches, 0);
    EXPECT_EQ(gameKeys, 0);
}

}  // namespace
