#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/io/file_utils.h"
#include "engine/scene/scene.h"
#include "game/app/space_director.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/bounce_platform.h"
#include "game/gameplay/gameplayb2d.h"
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
    const std::string resources = PRISMO_TEST_RESOURCES;
    if (!std::filesystem::exists(resources + "/physics/physics.plist")) {
        GTEST_SKIP() << "the game's resources are not built (" << resources << ")";
    }
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(resources);
    files.setSearchPaths(SpaceDirector::getInstance()->getResourceSearchPaths());
    director()->setContentScaleFactor(SpaceDirector::getInstance()->getContentScaleFactor());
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
