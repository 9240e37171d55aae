#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/random.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/bounce_platform.h"
#include "game/gameplay/gameplayb2d.h"
#include "tests/game/gameplay/playfield_fixture.h"
#include "tests/support/gl_fixture.h"

namespace {

class Gameplayb2dRenderTest : public prismo::test::GlFixture {
protected:
    engine::Size viewSize() const override { return engine::Size(540.f, 960.f); }
};

}  // namespace

// The field as the program draws it, with the game's own pictures: grey parts,
// white balls and a white platform.
TEST_F(Gameplayb2dRenderTest, TheFieldDrawsItsPartsBallsAndPlatform)
{
    if (!prismo::test::useBuiltGameResources()) {
        GTEST_SKIP() << "the game's resources are not built (" << PRISMO_TEST_RESOURCES << ")";
    }
    SPPhysicsLayer::setStepAccumulator(0.0);

    Gameplayb2d* layer = Gameplayb2d::create();
    scene()->addChild(layer, 1);
    layer->game_prepare();
    layer->game_load_new();
    step();

    using prismo::test::colorNear;
    const engine::Vec2 platform = layer->getPlatform()->getPosition();
    EXPECT_TRUE(colorNear(pixelAt(static_cast<int>(platform.x), static_cast<int>(platform.y)),
                          engine::Color4B(255, 255, 255, 255)));
    // Balls pushed out of the hill may be above the screen for a while.
    int drawn = 0;
    for (const auto& ball : layer->getBalls()) {
        const engine::Vec2 at = ball->getPosition();
        if (at.y > 940.f) continue;
        ++drawn;
        EXPECT_TRUE(colorNear(pixelAt(static_cast<int>(at.x), static_cast<int>(at.y)),
                              engine::Color4B(255, 255, 255, 255)));
    }
    EXPECT_GT(drawn, 0);
    // The hill's slope at the upper left, in its grey.
    const engine::Rect hill = layer->getHill()->getBoundingBox();
    EXPECT_TRUE(colorNear(pixelAt(static_cast<int>(hill.getMinX() + 0.1f * hill.size.width),
                                  static_cast<int>(hill.getMinY() + 0.1f * hill.size.height)),
                          engine::Color4B(86, 86, 86, 255), 4));
    // The middle of the field is empty.
    EXPECT_TRUE(colorNear(pixelAt(270, 200), engine::Color4B(0, 0, 0, 255)));
}

namespace {

// A seeded field a second into the game, with tails in flight, read back whole.
std::vector<engine::Color4B> playfieldFrame(engine::Scene* scene, const std::function<void(int)>& step,
                                            const std::function<engine::Color4B(int, int)>& pixel)
{
    engine::random::seed(21);
    SPPhysicsLayer::setStepAccumulator(0.0);
    scene->removeAllChildren();
    Gameplayb2d* layer = Gameplayb2d::create();
    scene->addChild(layer, 1);
    layer->game_prepare();
    layer->game_load_new();
    layer->game_start();
    step(75);
    std::vector<engine::Color4B> pixels;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) pixels.push_back(pixel(x, y));
    return pixels;
}

}  // namespace

// Packing the pictures and batching their draws must not move a pixel: the same
// seeded frame drawn from the atlas and from the pictures' own files.
TEST_F(Gameplayb2dRenderTest, TheFieldLooksTheSameBatchedFromTheAtlasAsFromItsOwnPictures)
{
    if (!prismo::test::useBuiltGameResources()) {
        GTEST_SKIP() << "the game's resources are not built (" << PRISMO_TEST_RESOURCES << ")";
    }
    const auto stepFrames = [this](int frames) { step(frames); };
    const auto pixel = [this](int x, int y) { return pixelAt(x, y); };
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    ASSERT_TRUE(cache.isAtlasesEnabled());
    const std::vector<engine::Color4B> batched = playfieldFrame(scene(), stepFrames, pixel);
    const std::uint32_t batchedCalls = director()->getRenderer()->getFrameStats().drawCalls;
    cache.setAtlasesEnabled(false);
    const std::vector<engine::Color4B> single = playfieldFrame(scene(), stepFrames, pixel);
    const std::uint32_t singleCalls = director()->getRenderer()->getFrameStats().drawCalls;
    cache.setAtlasesEnabled(true);

    ASSERT_EQ(batched.size(), single.size());
    int differing = 0;
    for (std::size_t i = 0; i < batched.size(); ++i)
        if (!prismo::test::colorNear(batched[i], single[i], 1)) ++differing;
    EXPECT_EQ(differing, 0);
    EXPECT_LT(batchedCalls, singleCalls);
}
