// A field crowded with a thousand balls, stepped like the program steps it: no ball may
// pass through a wall, however hard the crowd presses.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "engine/base/random.h"
#include "engine/io/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gameplayb2d.h"
#include "tests/game/gameplay/playfield_fixture.h"
#include "tests/support/director_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class ManyBallsTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // The game's stores go to the test's own folder.
        engine::FileUtils::getInstance().setWritablePath(dir.str());
    }
    prismo::test::TempDir dir;
};

// A thousand balls are more than the field holds: the crowd spills over the tops of the
// side walls, above the screen, and those balls are not escapes. A ball that leaves the
// field's sides or floor below the top of the screen went through a wall.
class CrowdRun {
public:
    CrowdRun(engine::Scene* scene, unsigned seed, int balls)
    {
        engine::random::seed(seed);
        SPPhysicsLayer::setStepAccumulator(0.0);
        layer = Gameplayb2d::create();
        layer->setContentSize(engine::Director::getInstance()->getVisibleSize());
        scene->addChild(layer, 1);
        layer->game_prepare();
        layer->add_additional_balls(balls, 0, 0);
        layer->game_start();
    }

    // Steps `frames` frames; every ball's first frame outside the field is counted.
    void run(int frames)
    {
        const engine::Size size = layer->getContentSize();
        for (int frame = 0; frame < frames; ++frame) {
            engine::Director::getInstance()->mainLoop(engine::Director::kFixedStep);
            for (const auto* list : {&layer->getBalls(), &layer->getLostBalls()})
                for (const auto& ball : *list) {
                    const engine::Vec2 at = ball->getPosition();
                    const bool out = at.x < 0.f || at.x > size.width || at.y < 0.f;
                    if (!out || !outside.insert(ball.get()).second) continue;
                    if (at.y < size.height) {
                        ++throughWalls;
                        where << " (" << at.x << ", " << at.y << ") on frame " << frame;
                    }
                }
        }
    }

    Gameplayb2d* layer = nullptr;
    std::set<const Ball*> outside;
    int throughWalls = 0;
    std::ostringstream where;
};

TEST_F(ManyBallsTest, ASeededThousandBallRunLetsNoBallThroughAWall)
{
    if (!prismo::test::useBuiltGameResources()) {
        GTEST_SKIP() << "the game's resources are not built (" << PRISMO_TEST_RESOURCES << ")";
    }
    CrowdRun crowd(scene(), 11, 1000);
    crowd.run(1200);
    EXPECT_GT(crowd.layer->getBalls().size() + crowd.layer->getLostBalls().size(), 400u);
    EXPECT_EQ(crowd.throughWalls, 0) << crowd.outside.size()
                                     << " balls left the field in all; through a wall at"
                                     << crowd.where.str();
}

// A thousand balls added at once lie many deep in the top strip and burst apart; the
// crowd reaches the left wall a few frames later and presses on the hill's and the
// tube's outer sides there. On these seeds it once squeezed balls into the slit between
// the hill and the wall, where they stuck with their middles off the screen.
class CrowdSpawnTest : public ManyBallsTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(CrowdSpawnTest, KeepsEveryBallInsideWhileTheCrowdBurstsApart)
{
    if (!prismo::test::useBuiltGameResources()) {
        GTEST_SKIP() << "the game's resources are not built (" << PRISMO_TEST_RESOURCES << ")";
    }
    CrowdRun crowd(scene(), GetParam(), 1000);
    // Half a second: long enough for the crowd to reach both walls.
    crowd.run(30);
    EXPECT_EQ(crowd.layer->getBalls().size(), 1000u);
    EXPECT_EQ(crowd.throughWalls, 0) << "through a wall at" << crowd.where.str();
}

INSTANTIATE_TEST_SUITE_P(SeedsThatOnceEscaped, CrowdSpawnTest, ::testing::Values(2u, 8u, 45u, 47u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "seed" + std::to_string(info.param);
                         });

// A crowded field's fastest ball moves a little less than its radius in a world step.
// Thrown sideways at half as much again, from every distance a step can start at, a ball
// still comes back off either side wall: a wall thinner than a ball let some through.
TEST_F(ManyBallsTest, ASideWallTurnsBackABallMuchFasterThanTheCrowdsFastest)
{
    if (!prismo::test::useBuiltGameResources()) {
        GTEST_SKIP() << "the game's resources are not built (" << PRISMO_TEST_RESOURCES << ")";
    }
    struct Side {
        const char* name;
        float direction;  // of the throw, along x
    };
    for (const Side side : {Side{"left", -1.f}, Side{"right", 1.f}}) {
        Gameplayb2d* layer = Gameplayb2d::create();
        layer->setContentSize(director()->getVisibleSize());
        scene()->addChild(layer, 1);
        layer->game_prepare();
        const engine::Size size = layer->getContentSize();
        const float cw = layer->getContainer()->getContentSize().width;
        const float bottom = size.height / 2.f - layer->getContainer()->getContentSize().height / 2.f;
        const float radius = 0.02f * cw;
        // The wall's face towards the field: the container's edge plus half a hundredth.
        const float face = size.width / 2.f + side.direction * (cw / 2.f + 0.005f * cw);
        const float stepPoints = 1.6f * radius;
        std::vector<Ball*> thrown;
        for (int k = 0; k < 8; ++k) {
            // Low in the open field, where nothing but the wall is in the way.
            const float gap = stepPoints * static_cast<float>(k) / 8.f;
            const engine::Vec2 at(face - side.direction * (radius + gap), bottom + (0.2f + 0.04f * k) * cw);
            Ball* ball = layer->addBall(at);
            ASSERT_NE(ball, nullptr);
            ball->getBody()->SetLinearVelocity(
                b2Vec2(side.direction * stepPoints * 60.f / SPPhysicsLayer::PTM_RATIO, 0.f));
            thrown.push_back(ball);
        }
        for (int frame = 0; frame < 10; ++frame) director()->mainLoop(engine::Director::kFixedStep);
        for (std::size_t k = 0; k < thrown.size(); ++k) {
            const float x = thrown[k]->getPositionX();
            EXPECT_TRUE(side.direction < 0.f ? x > face : x < face)
                << "a ball thrown at the " << side.name << " wall from " << k << "/8 of a step away is at x "
                << x;
        }
        scene()->removeChild(layer);
    }
}

}  // namespace
