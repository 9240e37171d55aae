// A field crowded with a thousand balls, stepped like the program steps it: no ball may
// pass through a wall, however hard the crowd presses.

#include <gtest/gtest.h>

#include <set>

#include "engine/base/random.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gameplayb2d.h"
#include "tests/game/gameplay/playfield_fixture.h"
#include "tests/support/director_fixture.h"

namespace {

class ManyBallsTest : public prismo::test::DirectorFixture {};

// A thousand balls are more than the field holds: the crowd spills over the tops of the
// side walls, above the screen, and those balls are not escapes. A ball that leaves the
// field's sides or floor below the top of the screen went through a wall.
TEST_F(ManyBallsTest, ASeededThousandBallRunLetsNoBallThroughAWall)
{
    if (!prismo::test::useBuiltGameResources()) {
        GTEST_SKIP() << "the game's resources are not built (" << PRISMO_TEST_RESOURCES << ")";
    }
    engine::random::seed(11);
    SPPhysicsLayer::setStepAccumulator(0.0);
    Gameplayb2d* layer = Gameplayb2d::create();
    layer->setContentSize(director()->getVisibleSize());
    scene()->addChild(layer, 1);
    layer->game_prepare();
    layer->add_additional_balls(1000, 0, 0);
    layer->game_start();
    const engine::Size size = layer->getContentSize();
    std::set<const Ball*> outside;
    int throughWalls = 0;
    for (int frame = 0; frame < 1200; ++frame) {
        director()->mainLoop(engine::Director::kFixedStep);
        for (const auto* list : {&layer->getBalls(), &layer->getLostBalls()})
            for (const auto& ball : *list) {
                const engine::Vec2 at = ball->getPosition();
                const bool out = at.x < 0.f || at.x > size.width || at.y < 0.f;
                if (!out || !outside.insert(ball.get()).second) continue;
                if (at.y < size.height) ++throughWalls;
            }
    }
    EXPECT_GT(layer->getBalls().size() + layer->getLostBalls().size(), 400u);
    EXPECT_EQ(throughWalls, 0) << outside.size() << " balls left the field in all";
}

}  // namespace
