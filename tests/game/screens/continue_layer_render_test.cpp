#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/base/random.h"
#include "engine/base/ref_ptr.h"
#include "engine/input/event_dispatcher.h"
#include "engine/io/user_default.h"
#include "engine/platform/sdl_gl_view.h"
#include "engine/render/image.h"
#include "engine/scene/label.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/scene.h"
#include "game/app/game.h"
#include "game/app/space_director.h"
#include "game/gameplay/ball.h"
#include "game/platform/sound_director.h"
#include "game/screens/continue_layer.h"
#include "game/ui/sp_button.h"
#include "tests/game/game_gl_fixture.h"
#include "tests/game/gameplay/playfield_fixture.h"
#include "tests/support/gl_fixture.h"

namespace {

using engine::Color4B;
using engine::Vec2;
using prismo::test::colorNear;

// The continue screen drawn by the real renderer on the game's pictures, at the
// desktop's default size; each state is kept as a PNG (see keepScreenshot).
class ContinueLayerRenderTest : public prismo::test::GameGlFixture {
protected:
    engine::Size viewSize() const override { return engine::Size(540.f, 960.f); }

    void SetUp() override
    {
        GameGlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::NullAudioBackend>());
        SoundDirector::getInstance()->setSoundEffectsOn(true);
    }

    void TearDown() override
    {
        GameGlFixture::TearDown();
        engine::AudioEngine::getInstance()->setBackend(nullptr);
    }

    Color4B probe(const Vec2& at) const { return pixelAt(static_cast<int>(at.x), static_cast<int>(at.y)); }

    static Vec2 worldOf(const engine::Node* node)
    {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    // A point on a ball's face clear of its number, which stays upright.
    static Vec2 aboveNumber(const Ball* ball)
    {
        return worldOf(ball) + Vec2(0.f, 0.38f * ball->getScale() * ball->getContentSize().width);
    }

    void tap(const Vec2& at)
    {
        auto* dispatcher = director()->getEventDispatcher();
        dispatcher->dispatchTouch(engine::EventDispatcher::TouchPhase::BEGAN, 1, at);
        dispatcher->dispatchTouch(engine::EventDispatcher::TouchPhase::ENDED, 1, at);
    }
};

}  // namespace

TEST_F(ContinueLayerRenderTest, OfferShootingAndHitLookAsDesigned)
{
    engine::random::seed(5);
    Game::setScore(600, 0);
    ContinueLayer* layer = ContinueLayer::create();
    ASSERT_NE(layer, nullptr);
    layer->prepare();
    scene()->addChild(layer, 170);
    layer->getPlayButton()->setVoidTouchDownCallback([layer] { layer->didSelectPlay(); });
    layer->animateOnEnter();

    // The offer, a second in: the dark backdrop, the red play button, balls in
    // their level colours.
    step(60);
    keepScreenshot("continue_offer.png");
    EXPECT_TRUE(colorNear(pixelAt(20, 20), Color4B(15, 15, 15, 255), 3)) << "the backdrop";
    const Vec2 play = worldOf(layer->getPlayButton());
    const float playHeight = layer->getPlayButton()->getBoundingBox().size.height;
    const Color4B red = probe(play + Vec2(0.f, 0.35f * playHeight));
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 90);
    // The white bar of the timer, shrunk from both ends: its middle shows, its ends are gone.
    const Vec2 bar = worldOf(layer->getTimerBar());
    const float barWidth = layer->getTimerBar()->getBoundingBox().size.width;
    EXPECT_GT(probe(bar).r, 200);
    EXPECT_LT(probe(bar + Vec2(0.48f * barWidth, 0.f)).r, 40);
    for (Ball* ball : layer->getBalls()) {
        const engine::Color3B colour = Game::getBallColorByLevel(ball->getLevel());
        EXPECT_TRUE(colorNear(probe(aboveNumber(ball)), Color4B(colour.r, colour.g, colour.b, 255), 12))
            << "ball of level " << ball->getLevel();
    }

    // Shooting: the offer has faded, the arrow waits below the wheel.
    tap(play);
    step(30);
    layer->didFinisheVideoWatch();
    step(30);
    keepScreenshot("continue_shooting.png");
    const Vec2 arrow = worldOf(layer->getArrow());
    EXPECT_GT(probe(arrow).r, 200) << "the white arrow";
    EXPECT_TRUE(colorNear(probe(play + Vec2(0.f, 0.35f * playHeight)), Color4B(15, 15, 15, 255), 3))
        << "the play button has gone";
    const Vec2 title = worldOf(layer->getTitle());
    EXPECT_TRUE(colorNear(probe(title), Color4B(15, 15, 15, 255), 3)) << "the title has gone";

    // The hit: the arrow is gone, the hit ball is large and bright, the others dim.
    tap(Vec2(50.f, 500.f));
    for (int i = 0; i < 60 && !layer->isHit(); ++i) step();
    ASSERT_TRUE(layer->isHit());
    step(20);
    keepScreenshot("continue_hit.png");
    Ball* target = nullptr;
    for (Ball* ball : layer->getBalls())
        if (ball->getOpacity() == 255) target = ball;
    ASSERT_NE(target, nullptr);
    EXPECT_GT(target->getBoundingBox().size.width, 1.4f * 0.08f * 540.f);
    const engine::Color3B bright = Game::getBallColorByLevel(target->getLevel());
    const Color4B hitFace = probe(aboveNumber(target));
    EXPECT_NEAR(hitFace.r, bright.r, 40);
    EXPECT_NEAR(hitFace.g, bright.g, 40);
    EXPECT_NEAR(hitFace.b, bright.b, 40);
    for (Ball* ball : layer->getBalls()) {
        if (ball == target) continue;
        const Color4B dim = probe(aboveNumber(ball));
        EXPECT_LT(dim.r, 80) << "a dimmed ball";
        EXPECT_LT(dim.g, 80);
        EXPECT_LT(dim.b, 80);
    }
}
