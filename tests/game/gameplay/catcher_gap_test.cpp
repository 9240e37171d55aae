// The gap between the platform at its right limit and the catcher above it: balls
// that come down there must bounce on or fall away, never stay buzzing between the
// platform's right cap and the underside of the catcher's rim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_engine.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/base/random.h"
#include "engine/io/file_utils.h"
#include "engine/io/user_default.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/bounce_platform.h"
#include "game/gameplay/gameplayb2d.h"
#include "game/gameplay/sp_physics_layer.h"
#include "tests/game/gameplay/playfield_fixture.h"
#include "tests/support/director_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class CatcherGapTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance().setWritablePath(dir.str());
        engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::NullAudioBackend>());
        SPPhysicsLayer::setStepAccumulator(0.0);
    }
    void TearDown() override
    {
        DirectorFixture::TearDown();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    prismo::test::TempDir dir;
};

}  // namespace

TEST_F(CatcherGapTest, NoBallStaysBetweenThePlatformsRightCapAndTheCatchersRim)
{
    if (!prismo::test::useBuiltGameResources())
        GTEST_SKIP() << "the game's resources are not built (" << PRISMO_TEST_RESOURCES << ")";
    engine::random::seed(6);
    Gameplayb2d* layer = Gameplayb2d::create();
    layer->setContentSize(kViewSize);
    scene()->addChild(layer, 1);
    layer->game_prepare();
    layer->game_start();

    // The platform pushed as far right as it goes, at its narrowest: the end of a
    // game, where the last balls are played against the catcher.
    GameplayDataModel& state = layer->getState();
    state.must_be_minimal_platform = true;
    layer->refresh_platform_on_ball_lost(false);
    state.platform_base_x = kViewSize.width;
    state.touch_delta_x = 0.f;
    step();

    BouncePlatform* platform = layer->getPlatform();
    const SPPhysicsSprite* catcher = layer->getCatcher();
    const float cw = layer->getContainer()->getContentSize().width;
    const float capX = platform->getPositionX() + platform->getContentSize().width / 2.f;
    const engine::Rect rim = catcher->getBoundingBox();
    // Right of the cap's middle and short of the catcher's cavity (which starts 0.045 CW
    // in from the catcher's left edge), from the platform up to the catcher's middle.
    const engine::Rect gap(capX, platform->getPositionY(), rim.getMinX() + 0.04f * cw - capX,
                           rim.getMidY() - platform->getPositionY());
    ASSERT_GT(gap.size.width, 0.f);
    ASSERT_GT(gap.size.height, 0.f);

    // A stream of balls, normal and large, let go above the gap one after the other, the platform
    // following each as a player would: under it, and so at its limit when the ball
    // is further right.
    constexpr int kBalls = 40;
    constexpr int kMaxFramesInGap = 2 * 60;
    constexpr int kMaxFramesPerBall = 8 * 60;
    int longest = 0;
    engine::Vec2 where;
    for (int n = 0; n < kBalls; ++n) {
        // Just off the platform's right end, on the way up and right, as a ball leaves
        // the end of the platform after a bounce.
        const float top = platform->getPositionY() + platform->getContentSize().height / 2.f;
        const engine::Vec2 drop(engine::random::real(capX - 0.03f * cw, capX + 0.01f * cw),
                                top + engine::random::real(0.03f, 0.06f) * cw);
        Ball* ball = layer->addBall(drop);
        ASSERT_NE(ball, nullptr);
        // Large balls as well: they are the ones wider than a narrow gap.
        if (n % 2 == 1) ball->set_large_size(true, false);
        const float speed = engine::random::real(0.5f, 3.f);
        const float angle = engine::random::real(0.2f, 1.3f);
        ball->getBody()->SetLinearVelocity(b2Vec2(speed * std::cos(angle), speed * std::sin(angle)));
        int frames = 0;
        for (int frame = 0; frame < kMaxFramesPerBall; ++frame) {
            state.platform_base_x = ball->getPositionX();
            state.touch_delta_x = 0.f;
            step();
            if (ball->getRemove_from_array() || !ball->getParent()) break;
            frames = gap.containsPoint(ball->getPosition()) ? frames + 1 : 0;
            if (frames > longest) {
                longest = frames;
                where = ball->getPosition();
            }
        }
        // Out of the way of the next one.
        if (ball->getParent()) ball->setIs_removed(true);
        step();
    }
    EXPECT_LE(longest, kMaxFramesInGap)
        << "a ball stayed " << longest / 60.f << " s at (" << (where.x - capX) / cw << ", "
        << (where.y - platform->getPositionY()) / cw << ") CW from the cap's middle";
}
