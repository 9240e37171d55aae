// The game as a person plays it on the desktop: started as the program starts it,
// touched through the engine's queue at the points where its buttons are drawn.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/app/game_scene.h"
#include "game/screens/hud_layer.h"
#include "game/screens/pause_layer.h"
#include "game/ui/sp_button.h"
#include "host/desktop_leaderboard_panel.h"
#include "host/desktop_toast.h"
#include "tests/host/game_run_fixture.h"

namespace {

class PlayedScreensTest : public prismo::test::GameRunFixture {
protected:
    // From the menu into a game and onto its pause screen.
    void playAndPause()
    {
        ASSERT_TRUE(untilMenu());
        tapAt(engine::Vec2(0.5f * kViewSize.width, 0.4f * kViewSize.height));
        step(30);
        tapButton(main()->getHud()->getPauseButton());
        step(30);
        ASSERT_NE(main()->getPauseLayer(), nullptr);
    }
    engine::Node* overScene(const std::string& name) const
    {
        return director()->getRunningScene()->getChildByName(name);
    }
};

TEST_F(PlayedScreensTest, TheFirstLeaderboardsTapSignsInAndSaysSoTheNextShowsTheBoards)
{
    launch(5);
    playAndPause();
    // Both taps go to this same button, so the pause screen has to stay up in between.
    SPButton* leaderboards = main()->getPauseLayer()->leaderboardsButton;

    tapButton(leaderboards);
    auto* toast = dynamic_cast<DesktopToast*>(overScene(DesktopToast::kName));
    ASSERT_NE(toast, nullptr) << "the tap signed in without a word";
    EXPECT_NE(toast->getMessage().find("Signed in"), std::string::npos) << toast->getMessage();
    EXPECT_EQ(overScene(DesktopLeaderboardPanel::kName), nullptr);
    // Waits out the toast's life at 60 frames a second, with 5 frames to spare; a toast of 2
    // seconds would get 125 frames. The second tap then starts with no toast left over, and the
    // last check can only catch a new one.
    step(static_cast<int>(DesktopToast::kSeconds * 60.f) + 5);
    EXPECT_EQ(overScene(DesktopToast::kName), nullptr);

    tapButton(leaderboards);
    EXPECT_NE(overScene(DesktopLeaderboardPanel::kName), nullptr);
    EXPECT_EQ(overScene(DesktopToast::kName), nullptr) << "signed in already: nothing more to say";
}

}  // namespace
