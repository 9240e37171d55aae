/*
 * Opens five overlay screens in turn above a node that counts the touches it is offered, and taps
 * the same four empty points without and then with each screen. The first round of taps shows that
 * the points do reach the node beneath, so a count that stands still afterwards is the screen's
 * doing. All screens share one scene and one counter, so each is removed before the next is
 * measured.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/scene.h"
#include "game/screens/exit_layer.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/pause_layer.h"
#include "game/screens/settings_layer.h"
#include "game/screens/tutorial_layer.h"
#include "tests/game/screens/overlay_fixture.h"

namespace {

using OverlayTouchBlockTest = prismo::test::OverlayFixture;

struct Screen {
    const char* name;
    std::function<GameLayer*()> open;
};

}  // namespace

// Every overlay keeps the game beneath from reacting to touches on its empty parts:
// the margins, the middle of the backdrop, the strip along the bottom.
TEST_F(OverlayTouchBlockTest, TouchesOnAnEmptyPartOfAnyScreenNeverReachTheListenerBeneath)
{
    const Screen screens[] = {
        {"game over",
         [] {
             GameOverLayer* layer = GameOverLayer::create();
             engine::Director::getInstance()->getRunningScene()->addChild(layer, 2);
             layer->animateOnEnter(GameOverInfo{12, 12});
             return layer;
         }},
        {"pause",
         [] {
             PauseLayer* layer = PauseLayer::create();
             engine::Director::getInstance()->getRunningScene()->addChild(layer, 110);
             layer->animateOnEnter();
             return layer;
         }},
        {"settings",
         [] {
             SettingsLayer* layer = SettingsLayer::create();
             engine::Director::getInstance()->getRunningScene()->addChild(layer, 150);
             layer->animateOnEnter();
             return layer;
         }},
        {"tutorial",
         [] {
             TutorialLayer* layer = TutorialLayer::create();
             engine::Director::getInstance()->getRunningScene()->addChild(layer, 160);
             return layer;
         }},
        {"exit",
         [] {
             ExitLayer* layer = ExitLayer::create();
             engine::Director::getInstance()->getRunningScene()->addChild(layer, 9999);
             return layer;
         }},
    };
    const engine::Vec2 emptyPoints[] = {{20.f, 480.f}, {520.f, 40.f}, {270.f, 5.f}, {520.f, 700.f}};

    prismo::test::TouchBackstop beneath(scene());
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        // The counter is not reset between screens. If the first one starts at 0, its control taps
        // bring the count to 4 and it must stay there; the second then starts at 4 and must stop
        // at 8.
        const int before = beneath.began();
        for (const engine::Vec2& at : emptyPoints) tap(at);
        // An assertion that ends the test, because without this control the checks below would
        // pass even if no tap reached anything.
        ASSERT_EQ(before + 4, beneath.began()) << "without a screen the listener beneath hears every touch";

        GameLayer* layer = screen.open();
        // Sixty frames are one second of the fixed step, which gives the enter animations time to
        // run before the taps.
        step(60);
        for (const engine::Vec2& at : emptyPoints) {
            tap(at);
            EXPECT_EQ(before + 4, beneath.began()) << "at (" << at.x << ", " << at.y << ")";
        }
        // The next round's control taps need the scene without this screen.
        layer->removeFromParent();
        step();
    }
}
