// The start-up screens and the main scene as they are drawn on the GLES2 surface,
// and the share card the main scene renders and hands to the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/input/event_dispatcher.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "engine/render/image.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/app/game.h"
#include "game/app/game_scene.h"
#include "game/app/loading_layer.h"
#include "game/app/preload_screen.h"
#include "game/app/space_director.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/gameplay/sp_physics_layer.h"
#include "game/platform/analytics_logger.h"
#include "game/platform/game_services_client.h"
#include "game/platform/native_helper.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/settings_layer.h"
#include "game/storage/game_save_manager.h"
#include "game/ui/sp_button.h"
#include "tests/game/app/main_scene_gl_fixture.h"
#include "tests/game/gameplay/playfield_fixture.h"
#include "tests/game/platform/recording_host.h"
#include "tests/support/gl_fixture.h"

namespace {

using engine::Color4B;
using engine::Vec2;

// A screen wider than 9:16, so the backdrop shows on both sides of the playfield.
class MainSceneRenderTest : public prismo::test::MainSceneGlFixture {
protected:
    // At 960 high a 9:16 box is 540 wide, which leaves (720 - 540) / 2 = 90 on each side. The
    // sample points and areas in the tests are worked out for this size and have to change with
    // it.
    engine::Size viewSize() const override { return engine::Size(720.f, 960.f); }

    // Looks at every second pixel in both directions, so an area of 360 by 80 gives 180 * 40 =
    // 7200 samples. Counts can be compared only between areas of equal size. The upper edges are
    // left out.
    int countNear(const engine::Rect& area, const Color4B& colour, int tolerance = 6) const
    {
        int count = 0;
        for (int y = static_cast<int>(area.getMinY()); y < static_cast<int>(area.getMaxY()); y += 2)
            for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); x += 2)
                if (prismo::test::colorNear(pixelAt(x, y), colour, tolerance)) ++count;
        return count;
    }
};

const Color4B kSplashRed{213, 1, 1, 255};

}  // namespace

TEST_F(MainSceneRenderTest, TheSplashIsRedWithTheTwoTitlesInItsMiddle)
{
    scene()->addChild(PreloadScreen::create());
    step();
    keepScreenshot("splash.png");
    EXPECT_TRUE(prismo::test::colorNear(pixelAt(5, 5), kSplashRed));
    EXPECT_TRUE(prismo::test::colorNear(pixelAt(715, 955), kSplashRed));
    // The titles sit at 0.6 and 0.4 of the 9:16 box's height, across the middle.
    const engine::Rect upper(180.f, 0.6f * 960.f - 40.f, 360.f, 80.f);
    const engine::Rect lower(180.f, 0.4f * 960.f - 40.f, 360.f, 80.f);
    // A title covers some of the red, so its strip must hold fewer red samples than an equal strip
    // at the bottom edge. The upper strip runs from 576 - 40 = 536 to 616, the lower from 344 to
    // 424.
    EXPECT_LT(countNear(upper, kSplashRed), countNear(engine::Rect(180.f, 0.f, 360.f, 80.f), kSplashRed));
    EXPECT_LT(countNear(lower, kSplashRed), countNear(engine::Rect(180.f, 0.f, 360.f, 80.f), kSplashRed));
}

TEST_F(MainSceneRenderTest, TheLoadingScreenIsBlackWithTheLogoFillingFromTheLeft)
{
    LoadingLayer* loading = LoadingLayer::create();
    scene()->addChild(loading);
    step(30);  // half a second: the fill has passed the logo's left part only
    keepScreenshot("loading.png");
    const engine::Rect logo = loading->getLogo()->getBoundingBox();
    EXPECT_TRUE(prismo::test::colorNear(pixelAt(5, 5), Color4B{0, 0, 0, 255}));
    // Only the outer 30 percent on each side are compared. The middle 40 percent is left out, so
    // the result does not hang on exactly where the edge of the fill stands in this frame.
    const engine::Rect left(logo.getMinX(), logo.getMinY(), logo.size.width * 0.3f, logo.size.height);
    const engine::Rect right(logo.getMinX() + logo.size.width * 0.7f, logo.getMinY(), logo.size.width * 0.3f,
                             logo.size.height);
    const Color4B black{0, 0, 0, 255};
    EXPECT_LT(countNear(left, black, 20), countNear(right, black, 20))
        << "the left of the logo is filled first";

    step(75);  // 1.75 s: the dip to black covers everything
    EXPECT_TRUE(prismo::test::colorNear(pixelAt(360, 480), black, 12));
}

TEST_F(MainSceneRenderTest, TheMainSceneDrawsTheBackdropBesideTheDarkPlayfield)
{
    buildMain();
    step(10);
    keepScreenshot("main_scene.png");
    // The 9:16 box is 540 wide in the middle of 720; the grey backdrop shows on each side.
    const Color4B backdrop{42, 42, 42, 255};
    const Color4B panel{15, 15, 15, 255};
    // The side strips run from 0 to 90 and from 630 to 720, so x = 40 and x = 680 fall inside
    // them.
    EXPECT_TRUE(prismo::test::colorNear(pixelAt(40, 480), backdrop));
    EXPECT_TRUE(prismo::test::colorNear(pixelAt(680, 480), backdrop));
    // The area gives 160 * 30 = 4800 samples; asking for just over 100 leaves room for whatever
    // else is drawn there.
    EXPECT_GT(countNear(engine::Rect(200.f, 100.f, 320.f, 60.f), panel), 100);
}

// The settings screen's back arrow stands where the menu's gear is; the gear must not show
// through the screen's backdrop beside it, and it is back once the screen closes.
TEST_F(MainSceneRenderTest, TheSettingsScreenHidesTheGearBesideItsBackArrow)
{
    GameScene* main = buildMain();
    step(240);  // the balls have rolled off the hill beside the gear
    SPButton* gear = main->getSettingsButton();
    ASSERT_NE(gear, nullptr);
    const engine::Rect gearBox = gear->getParent()->getNodeToWorldTransform().apply(gear->getBoundingBox());
    // Pixels of the gear's box, right of `from`, brighter than the ground just right of the box.
    const auto lit = [&](float from) {
        const engine::Rect part(from, gearBox.getMinY(), gearBox.getMaxX() - from, gearBox.size.height);
        const Color4B ground = pixelAt(static_cast<int>(gearBox.getMaxX()) + 6, static_cast<int>(gearBox.getMidY()));
        int count = 0;
        for (int y = static_cast<int>(part.getMinY()); y < static_cast<int>(part.getMaxY()); ++y)
            for (int x = static_cast<int>(part.getMinX()); x < static_cast<int>(part.getMaxX()); ++x)
                if (pixelAt(x, y).r > ground.r + 8) ++count;
        return count;
    };
    EXPECT_GT(lit(gearBox.getMinX()), 40) << "the gear shows in the menu";

    tapButton(gear);
    step(30);
    keepScreenshot("settings_over_menu.png");
    ASSERT_NE(main->getSettingsLayer(), nullptr);
    SPButton* back = main->getSettingsLayer()->getBackButton();
    const engine::Rect backBox = back->getParent()->getNodeToWorldTransform().apply(back->getBoundingBox());
    EXPECT_EQ(lit(std::max(backBox.getMaxX(), gearBox.getMinX())), 0) << "only the back arrow in the corner";

    tapButton(back);
    step(2);
    EXPECT_EQ(main->getSettingsLayer(), nullptr);
    EXPECT_GT(lit(gearBox.getMinX()), 40) << "the gear is back with the menu";
}

TEST_F(MainSceneRenderTest, ShareSavesTheCardAsSnapshotAndHandsItToTheHostWithInputOffUntilItEnds)
{
    GameScene* main = buildMain();
    // The touch starts the game, so that game_over() below ends a game in progress.
    tapAt(Vec2(360.f, 400.f));
    main->getGameplay()->setScore(321);
    main->getGameplay()->game_over();
    step(60);
    // Without the layer the next line would go through a null pointer, so the test stops here.
    ASSERT_NE(main->getGameOverLayer(), nullptr);
    tapButton(main->getGameOverLayer()->shareButton);
    // Input is off within the two frames of the tap, well before the picture is written.
    EXPECT_FALSE(director()->isInputEnabled());

    step(40);  // the white flash, then the card
    const std::string snapshot = engine::FileUtils::getInstance().getWritablePath() + "snapshot.png";
    ASSERT_TRUE(std::filesystem::exists(snapshot));
    const auto shared = std::find_if(host->calls.begin(), host->calls.end(),
                                     [](const auto& call) { return call.name == "showShareImageWithText"; });
    // The iterator is used below, so a call that was never recorded has to end the test here; the
    // same goes for the number of arguments before they are indexed.
    ASSERT_NE(shared, host->calls.end());
    ASSERT_EQ(shared->arguments.size(), 2u);
    EXPECT_EQ(std::get<std::string>(shared->arguments[0]), Game::getShareText());
    EXPECT_EQ(std::get<std::string>(shared->arguments[1]), snapshot);
    EXPECT_FALSE(director()->isInputEnabled()) << "until the host says sharing is over";
    for (engine::Node* child : main->getChildren())
        EXPECT_NE(child->getLocalZOrder(), GameScene::kZShareCard) << "the card is drawn alone, never shown";

    engine::RefPtr<engine::Image> card(engine::Image::create());
    ASSERT_TRUE(card->initWithImageFile(snapshot));
    // A square as wide as the screen, in the picture's pixels.
    const float pixels = 720.f * director()->getContentScaleFactor();
    // Points times the content scale give pixels: 720 at a scale of 1, 1440 at 2. The fraction is
    // cut off, and width and height must agree.
    EXPECT_EQ(card->getWidth(), static_cast<int>(pixels));
    EXPECT_EQ(card->getHeight(), static_cast<int>(pixels));

    // Plays the host's part in reporting the end of sharing; this report, not the passing of
    // frames, turns input on again.
    NativeHelper::onShareDidFinish(true);
    EXPECT_TRUE(director()->isInputEnabled());
}
