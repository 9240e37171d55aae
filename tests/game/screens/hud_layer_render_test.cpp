#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/io/user_default.h"
#include "engine/render/image.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/game.h"
#include "game/app/space_director.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/gameplay/sp_physics_layer.h"
#include "game/platform/native_helper.h"
#include "game/screens/additional_balls_button.h"
#include "game/screens/coins_ammount_sprite.h"
#include "game/screens/game_layer.h"
#include "game/screens/hud_layer.h"
#include "game/shop/shop_manager.h"
#include "game/ui/sp_button.h"
#include "tests/game/game_gl_fixture.h"
#include "tests/game/gameplay/playfield_fixture.h"
#include "tests/game/platform/recording_host.h"
#include "tests/support/gl_fixture.h"

using engine::Color4B;
using engine::Vec2;

namespace {

// The menu as the player first sees it: the HUD over a new game's playfield, on the
// real GLES2 backend with the game's own pictures. Set PRISMO_SCREENSHOT_DIR to keep
// the frames for a look.
class HudLayerRenderTest : public prismo::test::GameGlFixture,
                           public ::testing::WithParamInterface<engine::Size> {
protected:
    engine::Size viewSize() const override { return GetParam(); }

    void SetUp() override
    {
        GameGlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        SPPhysicsLayer::setStepAccumulator(0.0);
        ShopManager::getInstance()->preload();
        Game::getInstance()->setDidSeeLogoAnimationStart(true);
        SpaceDirector::getInstance()->preload_spine_json_data("spine/logo/", "logo", true, true);
        // Online with a video ready: the extra-balls offer shows too.
        host = std::make_shared<prismo::test::RecordingHost>();
        host->answers["checkForInternetConnection"] = true;
        host->answers["isHeyzapAvailable"] = true;
        NativeHelper::setHost(host);
    }
    void TearDown() override
    {
        GameGlFixture::TearDown();
        NativeHelper::setHost(nullptr);
    }

    // The main scene's back-to-front order: backdrop, playfield panel, playfield, HUD,
    // gem counter.
    void buildMenu()
    {
        main = GameLayer::create();
        scene()->addChild(main);
        main->getBg()->setColor(engine::Color3B(42, 42, 42));
        engine::Sprite* panel = main->getContainer();
        panel->setColor(engine::Color3B(15, 15, 15));
        panel->setOpacity(255);

        gameplay = Gameplayb2d::create();
        gameplay->setContentSize(director()->getVisibleSize());
        main->addChild(gameplay, 1);
        gameplay->game_prepare();
        gameplay->game_load_new();

        hud = HudLayer::create();
        main->addChild(hud, 3);
        const engine::Size s = director()->getVisibleSize();
        counter = CoinsAmmountSprite::createWithHeight(0.04f * s.height);
        counter->setLabelOnRight(true);
        counter->setPosition(s.width - 0.05f * s.width, 0.97f * s.height);
        counter->setTouchAreaScale(1.25f);
        main->addChild(counter, 140);
        hud->setCoinsSprite(counter);
        hud->refresh_coins(0.f, 0);
    }

    // Pixels within `tolerance` of `colour` in the world rectangle.
    int countNear(const engine::Rect& area, const Color4B& colour, int tolerance = 12) const
    {
        int count = 0;
        for (int y = static_cast<int>(area.getMinY()); y < static_cast<int>(area.getMaxY()); ++y)
            for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); ++x)
                if (prismo::test::colorNear(pixelAt(x, y), colour, tolerance)) ++count;
        return count;
    }

    static engine::Rect worldBox(engine::Node* node)
    {
        const engine::Rect box = node->getBoundingBox();
        const Vec2 low = node->getParent()->convertToWorldSpace(Vec2(box.getMinX(), box.getMinY()));
        const Vec2 high = node->getParent()->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
        return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    }

    std::shared_ptr<prismo::test::RecordingHost> host;
    GameLayer* main = nullptr;
    Gameplayb2d* gameplay = nullptr;
    HudLayer* hud = nullptr;
    CoinsAmmountSprite* counter = nullptr;
};

std::string sizeName(const engine::Size& s)
{
    return std::to_string(static_cast<int>(s.width)) + "x" + std::to_string(static_cast<int>(s.height));
}

}  // namespace

TEST_P(HudLayerRenderTest, TheMenuLookOverTheField)
{
    Game::setScore(120, 0);
    Game::addCoins(40);
    buildMenu();
    step(30);
    keepScreenshot("hud_menu_" + sizeName(GetParam()) + ".png");

    // The shop button is pink where neither its label nor its icon is.
    SPButton* shop = hud->getShopButton();
    const engine::Rect shopBox = worldBox(shop);
    EXPECT_TRUE(
        prismo::test::colorNear(pixelAt(static_cast<int>(shopBox.getMinX() + 0.12f * shopBox.size.width),
                                        static_cast<int>(shopBox.getMidY())),
                                Color4B(250, 48, 89, 255), 6));
    // Its label is white on the pink.
    EXPECT_GT(countNear(worldBox(hud->getShopLabel()), Color4B(255, 255, 255, 255), 20), 20);
    // The best score shows in gold.
    EXPECT_GT(countNear(worldBox(hud->getBestLabel()), Color4B(254, 221, 51, 255), 20), 20);
    // The gem counter's gem is there, and its number is white.
    const engine::Rect gem = worldBox(counter->getCoinSprite());
    const Color4B gemMiddle = pixelAt(static_cast<int>(gem.getMidX()), static_cast<int>(gem.getMidY()));
    EXPECT_GT(gemMiddle.r, 150);
    EXPECT_LT(gemMiddle.g, 150);
    EXPECT_GT(countNear(worldBox(counter->getCoinsLabel()), Color4B(255, 255, 255, 255), 20), 10);
    // The extra-balls offer is up, its picture no longer the disabled one's grey.
    AdditionalBallsButton* extra = hud->getAdditionalBallsButton();
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->isVisible());
    const engine::Rect offer = worldBox(extra);
    EXPECT_TRUE(prismo::test::colorNear(pixelAt(static_cast<int>(offer.getMinX() + 0.15f * offer.size.width),
                                                static_cast<int>(offer.getMidY())),
                                        Color4B(255, 255, 255, 255), 6));
    // The hint is grey under the field's middle.
    EXPECT_GT(countNear(worldBox(hud->getHintLabel()), Color4B(123, 123, 123, 255), 20), 20);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayerRenderTest,
                         ::testing::Values(engine::Size(720.f, 1280.f), engine::Size(540.f, 960.f),
                                           engine::Size(1536.f, 2048.f)),
                         [](const ::testing::TestParamInfo<engine::Size>& info) {
                             return sizeName(info.param);
                         });
