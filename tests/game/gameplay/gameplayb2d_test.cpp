/*
 * Drives the playfield layer from an empty state through building, filling, queueing and shooting,
 * and checks the numbers at each stage. A layer has no platform, tunnel or launcher until
 * game_prepare builds them, so nearly every test prepares the field first; game_load_new then
 * drops the balls. From there admit_ball_to_tunnel moves a ball from the doors into the tunnel,
 * and shoot_ball_from_tunnel sends the ball waiting at the exit back into play. Several tests call
 * those two directly, one call standing for one frame, while others step the running scene.
 * Expected positions are worked out from the layer and container sizes below.
 */
#include "game/gameplay/gameplayb2d.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/game.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/bounce_platform.h"
#include "tests/game/gameplay/playfield_fixture.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;

constexpr float kW = 720.f;
constexpr float kH = 1280.f;
// The container is as wide as the layer and 1.77 times as high as it is wide: 1.77 * 720 = 1274.4.
// Centred in a height of 1280 it leaves 2.8 points free below and above, which is why many
// expected heights carry that offset.
constexpr float kCW = 720.f;
constexpr float kCH = 1274.4f;
// Positions near 1000 are stored in steps of about 0.0001 as floats, so a thousandth of a point
// absorbs a few roundings but still catches a wrong factor.
constexpr float kTolerance = 1e-3f;

// Supplies a prepared field and a comparison of points on top of the shared playfield fixture. The
// expected numbers hold only for the 720 x 1280 layer, so a test that builds its layer another way
// can't use them.
class Gameplayb2dTest : public prismo::test::PlayfieldFixture {
protected:
    // A prepared field on a 720 x 1280 layer.
    Gameplayb2d* preparedField()
    {
        Gameplayb2d* layer = addLayer(Size(kW, kH));
        layer->game_prepare();
        return layer;
    }

    // Compares each coordinate on its own, so a failure shows which axis is off. The label tells
    // apart calls that would otherwise report the same line of this helper.
    static void expectNear(const Vec2& actual, const Vec2& expected, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
        EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    }
};

}  // namespace

// Uses addLayer without game_prepare on purpose: the null platform, tunnel and launcher show that
// creating a layer builds no parts, and that code reading them must run after the preparation.
TEST_F(Gameplayb2dTest, AFreshLayerHoldsANewGamesState)
{
    Gameplayb2d* layer = addLayer(Size(kW, kH));
    const GameplayDataModel& state = layer->getState();
    EXPECT_FALSE(state.is_game_over || state.is_started || state.is_paused || state.must_be_minimal_platform ||
                 state.played_continue);
    EXPECT_EQ(state.percents_for_levelup, 10.f);
    EXPECT_EQ(state.percents_for_enlarge, 5.f);
    EXPECT_EQ(state.percents_for_clone_balls, 5.f);
    EXPECT_EQ(state.percents_for_coin, 20.f);
    // Zero holds only until the field is prepared; the next test expects 0.15 from the same member
    // after game_prepare.
    EXPECT_EQ(state.platform_scale_percents, 0.f);
    EXPECT_EQ(layer->getScore(), 0);
    EXPECT_EQ(layer->getScoreIncreasedTimes(), 0);
    EXPECT_EQ(layer->getPlatform(), nullptr);
    EXPECT_EQ(layer->getTunnel(), nullptr);
    EXPECT_EQ(layer->getFireLogic(), nullptr);
    EXPECT_TRUE(layer->getBalls().empty());
}

TEST_F(Gameplayb2dTest, FieldNumbersOnA720By1280Layer)
{
    Gameplayb2d* layer = preparedField();
    EXPECT_EQ(layer->getContainer()->getContentSize(), Size(kCW, kCH));
    const b2Vec2 gravity = layer->getWorld()->GetGravity();
    EXPECT_FLOAT_EQ(gravity.x, 0.f);
    // Gravity scales with the field: a hundredth of the container's height, 1274.4 / 100 = 12.744,
    // pointing down. The layer's normal gravity must start out equal to what the world uses.
    EXPECT_FLOAT_EQ(gravity.y, -12.744f);
    EXPECT_FLOAT_EQ(layer->getNormalGravity().y, -12.744f);

    BouncePlatform* platform = layer->getPlatform();
    ASSERT_NE(platform, nullptr);
    // The bar is 0.15 of the container's width, 0.15 * 720 = 108, which matches the
    // platform_scale_percents checked below. Its height is 0.015 of the container's height, 0.015
    // * 1274.4 = 19.116.
    EXPECT_NEAR(platform->getContentSize().width, 108.f, kTolerance);
    EXPECT_NEAR(platform->getContentSize().height, 19.116f, kTolerance);
    // The height is measured from the container's bottom, not the layer's: 2.8 + 0.33 * 1274.4 =
    // 423.352.
    expectNear(platform->getPosition(), Vec2(360.f, 423.352f), "platform");
    EXPECT_EQ(platform->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(layer->getState().platform_scale_percents, 0.15f);
    EXPECT_FLOAT_EQ(layer->getState().platform_base_x, 360.f);

    FireLogic* launcher = layer->getFireLogic();
    ASSERT_NE(launcher, nullptr);
    // A hundredth of the container's width, so shots keep their proportion to the field on other
    // sizes.
    EXPECT_FLOAT_EQ(launcher->getBallShootStrenght(), 7.2f);
    EXPECT_FLOAT_EQ(launcher->getWaitTime(), 0.25f);

    ASSERT_NE(layer->getTunnel(), nullptr);
    EXPECT_FLOAT_EQ(layer->getTunnel()->getMoveSpeed(), kCW);
    EXPECT_EQ(layer->getTunnel()->getPath().size(), 19u);
    // In terms of the container's width of 720, the doors are 0.125 wide and 0.05 high. The height
    // of 36 comes back in the tests of the doors' position and of the ball closest to them.
    EXPECT_NEAR(layer->getDoors()->getContentSize().width, 90.f, kTolerance);
    EXPECT_NEAR(layer->getDoors()->getContentSize().height, 36.f, kTolerance);

    Ball* ball = layer->addBall(Vec2(360.f, 1000.f));
    ASSERT_NE(ball, nullptr);
    // A ball is 0.04 of the container's width across, 0.04 * 720 = 28.8. The scale that gives this
    // size must also be the one kept as the ball's default.
    EXPECT_NEAR(ball->getBoundingBox().size.width, 28.8f, kTolerance);
    EXPECT_FLOAT_EQ(ball->getDefault_scale(), ball->getScale());
}

// Tags, bodies, materials and filters of the field's parts. Hill and left tube keep
// the filters of the shape file (the test file gives them masks of its own).
TEST_F(Gameplayb2dTest, PartsCarryTheirTagsMaterialsAndCategories)
{
    Gameplayb2d* layer = preparedField();
    struct Case {
        const char* name;
        SPPhysicsSprite* part;
        int tag;
        bool followsSprite;
        std::uint16_t category;
        std::uint16_t mask;
        bool sensor;
        float density;
        float friction;
        float restitution;
    };
    // Masks list the categories a part collides with. A mask of 4 lets in balls alone, since balls
    // are category 4, while 65531 is 0xFFFF without bit 4 and 65533 is 0xFFFF without bit 2. Box2D
    // wants each fixture's mask to admit the other's category, so changing one side is enough to
    // stop a contact. The turbine is the one sensor: it reports overlaps but pushes nothing.
    const Case cases[] = {
        {"left wall", layer->getLeftWall(), 1, false, 64, 0xFFFF, false, 0.f, 0.f, 1.f},
        {"right wall", layer->getRightWall(), 2, false, 64, 0xFFFF, false, 0.f, 0.f, 1.f},
        {"floor", layer->getFloor(), 13, true, 64, 0xFFFF, false, 0.1f, 0.15f, 0.3f},
        {"hill", layer->getHill(), 3, true, 2, 65531, false, 0.f, 0.5f, 0.f},
        {"left tube", layer->getLeftTube(), engine::Node::INVALID_TAG, true, 2, 65533, false, 0.f, 0.15f, 0.2f},
        {"right tube", layer->getRightTube(), 5, true, 2, 4, false, 0.5f, 0.5f, 0.f},
        {"catcher", layer->getCatcher(), 6, true, 2, 4, false, 0.f, 0.f, 0.5f},
        {"turbine", layer->getTurbine(), 7, true, 8, 4, true, 0.f, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        // Stops the test at a missing part, because the lines after it dereference the pointer.
        ASSERT_NE(c.part, nullptr) << c.name;
        EXPECT_EQ(c.part->getParent(), layer) << c.name;
        EXPECT_EQ(c.part->getLocalZOrder(), 0) << c.name;
        EXPECT_EQ(c.part->getTag(), c.tag) << c.name;
        b2Body* body = c.part->getBody();
        ASSERT_NE(body, nullptr) << c.name;
        EXPECT_EQ(body->GetType(), b2_staticBody) << c.name;
        EXPECT_EQ(c.part->body_follows_sprite, c.followsSprite) << c.name;
        // Without a first fixture the loop below would run zero times and the part would pass with
        // nothing checked.
        ASSERT_NE(body->GetFixtureList(), nullptr) << c.name;
        // An outline can be made of several fixtures, and each carries its own filter and
        // material, so a setting applied to the first alone would fail here.
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            EXPECT_EQ(f->GetFilterData().categoryBits, c.category) << c.name;
            EXPECT_EQ(f->GetFilterData().maskBits, c.mask) << c.name;
            EXPECT_EQ(f->IsSensor(), c.sensor) << c.name;
            EXPECT_FLOAT_EQ(f->GetDensity(), c.density) << c.name;
            EXPECT_FLOAT_EQ(f->GetFriction(), c.friction) << c.name;
            EXPECT_FLOAT_EQ(f->GetRestitution(), c.restitution) << c.name;
        }
    }
    EXPECT_EQ(layer->getPlatform()->getTag(), BouncePlatform::kTag);
    // The bar and the cap of the platform have different categories, 32 and 1, so a mask can treat
    // them separately.
    EXPECT_EQ(layer->getPlatform()->getBarFixture()->GetFilterData().categoryBits, 32);
    EXPECT_EQ(layer->getPlatform()->getLeftCapFixture()->GetFilterData().categoryBits, 1);

    Ball* ball = layer->addBall(Vec2(360.f, 1000.f));
    EXPECT_EQ(ball->getTag(), 0);
    EXPECT_EQ(ball->getFixture()->GetFilterData().categoryBits, 4);
    // A new ball collides with everything, other balls included. The narrower mask of 123 arrives
    // only when the launcher fires it.
    EXPECT_EQ(ball->getFixture()->GetFilterData().maskBits, 0xFFFF);
}

TEST_F(Gameplayb2dTest, PartsAreLaidOutFromTheContainer)
{
    Gameplayb2d* layer = preparedField();
    // The container's edges in layer coordinates: left 0, right 720, bottom 640 - 637.2 = 2.8.
    const float left = kW / 2.f - kCW / 2.f, right = kW / 2.f + kCW / 2.f, bottom = kH / 2.f - kCH / 2.f;

    for (SPPhysicsSprite* wall : {layer->getLeftWall(), layer->getRightWall()}) {
        EXPECT_NEAR(wall->getContentSize().width, 7.2f, kTolerance);
        // 1.25 times the layer's height, so the walls are longer than the visible field. They are
        // fully transparent and act only through their bodies.
        EXPECT_NEAR(wall->getContentSize().height, 1600.f, kTolerance);
        EXPECT_EQ(wall->getOpacity(), 0);
    }
    expectNear(layer->getLeftWall()->getPosition(), Vec2(left - 7.2f, kH / 2.f), "left wall");
    expectNear(layer->getRightWall()->getPosition(), Vec2(right + 7.2f, kH / 2.f), "right wall");

    const Rect floor = layer->getFloor()->getBoundingBox();
    EXPECT_NEAR(floor.size.width, kCW, kTolerance);
    EXPECT_NEAR(floor.getMinY(), bottom, kTolerance) << "the floor rests on the container's bottom";
    EXPECT_EQ(layer->getFloor()->getColor(), engine::Color3B(42, 42, 42));

    const Rect hill = layer->getHill()->getBoundingBox();
    EXPECT_NEAR(hill.size.width, kCW, kTolerance);
    // Measured down from the container's top at 640 + 637.2 = 1277.2, by 0.15 of the hill's scaled
    // height.
    EXPECT_NEAR(layer->getHill()->getPositionY(), kH / 2.f + kCH / 2.f - 0.15f * hill.size.height, kTolerance);

    const Rect tube = layer->getLeftTube()->getBoundingBox();
    EXPECT_NEAR(tube.size.width, 0.549f * kCW, kTolerance);
    EXPECT_NEAR(tube.getMinX(), left, kTolerance);
    EXPECT_NEAR(tube.getMaxY(), hill.getMinY(), kTolerance) << "right under the hill";

    const Rect rightTube = layer->getRightTube()->getBoundingBox();
    EXPECT_NEAR(rightTube.size.width, 0.09735f * kCW, kTolerance);
    EXPECT_NEAR(rightTube.getMaxX(), right, kTolerance);
    // The parts hang from one another: the right tube is placed from the hill's lower edge, the
    // catcher from the right tube, and the turbine on the catcher. Moving or resizing the hill
    // therefore shifts all of them.
    EXPECT_NEAR(layer->getRightTube()->getPositionY(), hill.getMinY() - 0.36f * rightTube.size.height, kTolerance);

    const Rect catcher = layer->getCatcher()->getBoundingBox();
    EXPECT_NEAR(catcher.size.width, 0.225f * kCW, kTolerance);
    EXPECT_NEAR(catcher.getMaxX(), right, kTolerance);
    EXPECT_NEAR(layer->getCatcher()->getPositionY(),
                layer->getRightTube()->getPositionY() - 0.54f * rightTube.size.height, kTolerance);

    SPPhysicsSprite* turbine = layer->getTurbine();
    // The turbine's sensor covers exactly the catcher's box, so a ball inside the catcher overlaps
    // it.
    EXPECT_EQ(turbine->getPosition(), layer->getCatcher()->getPosition());
    EXPECT_NEAR(turbine->getBoundingBox().size.width, catcher.size.width, kTolerance);
    EXPECT_NEAR(turbine->getBoundingBox().size.height, catcher.size.height, kTolerance);
    EXPECT_EQ(turbine->getOpacity(), 0);
}

TEST_F(Gameplayb2dTest, TheTunnelRunsThroughTheTubeFromItsMouthToItsExit)
{
    Gameplayb2d* layer = preparedField();
    const Rect tube = layer->getLeftTube()->getBoundingBox();
    const Size picture = layer->getLeftTube()->getContentSize();
    const float s = layer->getLeftTube()->getScale();
    const float m = 0.093f * picture.width;
    // Path points are given in the tube picture's unscaled units. This turns them into layer
    // coordinates by scaling them and adding the lower left corner of the tube's scaled box.
    auto inTube = [&](float x, float y) { return Vec2(tube.getMinX() + x * s, tube.getMinY() + y * s); };

    const std::vector<Vec2>& path = layer->getTunnel()->getPath();
    ASSERT_EQ(path.size(), 19u);
    expectNear(path[0], inTube(0.91f * picture.width, 0.975f * picture.height), "mouth");
    expectNear(path[9], inTube(0.79f * picture.width - 7.f * m, 0.86f * picture.height), "top left corner");
    expectNear(path[10], inTube(0.086f * picture.width, 0.785f * picture.height), "left side");
    expectNear(path[18], inTube(0.2f * picture.width, 0.0875f * picture.height), "exit");
    // Corners are checked as absolute points and the runs between them by their spacing alone.
    // Starting at 3 compares points 2 and 3 first; each step is m in the picture, thus m * s on
    // the layer.
    for (std::size_t i = 3; i <= 8; ++i) {
        EXPECT_NEAR(path[i - 1].x - path[i].x, m * s, kTolerance) << "leftwards along the top, point " << i;
    }
    for (std::size_t i = 11; i <= 16; ++i) {
        EXPECT_NEAR(path[i - 1].y - path[i].y, m * s, kTolerance) << "down the left side, point " << i;
    }

    // The doors sit above the mouth, lifted by m in the picture's own units.
    const Vec2 doors = layer->getDoors()->getPosition();
    // The 18 is half the doors' height of 36. The 0.75 * m is not multiplied by s, unlike the
    // path's spacing, so the gap above the mouth does not shrink with the tube's scale.
    expectNear(doors, Vec2(path[0].x, path[0].y + 0.75f * m + 18.f), "doors");
    EXPECT_EQ(layer->getDoors()->getOpacity(), 0);
    // The doors have no body, so balls are never stopped by them; they only mark the area from
    // which a ball is admitted.
    EXPECT_EQ(layer->getDoors()->getBody(), nullptr);
}

TEST_F(Gameplayb2dTest, TheFanTurnsAndTheArrowsBlinkOneAfterTheOther)
{
    Gameplayb2d* layer = preparedField();
    engine::Sprite* fan = layer->getFan();
    ASSERT_NE(fan, nullptr);
    const SPPhysicsSprite* catcher = layer->getCatcher();
    expectNear(fan->getPosition(),
               Vec2(catcher->getPositionX(), catcher->getPositionY() - 0.1f * catcher->getBoundingBox().size.height),
               "fan");
    EXPECT_NEAR(fan->getBoundingBox().size.width, 0.1f * kCW, kTolerance);
    EXPECT_EQ(fan->getColor(), engine::Color3B(40, 40, 40));

    const auto& arrows = layer->getArrows();
    ASSERT_EQ(arrows.size(), 3u);
    const SPPhysicsSprite* tube = layer->getRightTube();
    const float tubeBottom = tube->getPositionY() - tube->getBoundingBox().size.height / 2.f;
    for (std::size_t i = 0; i < 3; ++i) {
        const float h = arrows[i]->getBoundingBox().size.height;
        EXPECT_NEAR(arrows[i]->getBoundingBox().size.width, 0.03f * kCW, kTolerance);
        // Arrows stack upwards from the tube's lower edge, the first 0.6 of its height above it
        // and each next one 1.85 heights further, which leaves gaps of 0.85 of a height between
        // them.
        expectNear(arrows[i]->getPosition(),
                   Vec2(tube->getPositionX(), tubeBottom + 0.6f * h + 1.85f * h * static_cast<float>(i)), "arrow");
        EXPECT_EQ(arrows[i]->getColor(), engine::Color3B(57, 57, 57));
    }

    // Each holds its light from 0.1 s to 0.3 s of its own blink, and blinks every 0.8 s.
    const engine::Color3B dark(57, 57, 57), lit(110, 110, 110);
    // Frames are a sixtieth of a second, and the counts add up across the steps: 12, 23, 36 and 60
    // frames. The samples fall well inside a lit or dark stretch, so a frame of delay does not
    // flip a colour.
    step(12);  // 0.2 s: only the lowest arrow is lit
    EXPECT_EQ(arrows[0]->getColor(), lit);
    EXPECT_EQ(arrows[1]->getColor(), dark);
    EXPECT_EQ(arrows[2]->getColor(), dark);
    step(11);  // 0.38 s: the middle one; the top one begins at 0.4 s
    EXPECT_EQ(arrows[1]->getColor(), lit);
    EXPECT_EQ(arrows[2]->getColor(), dark);
    step(13);  // 0.6 s
    EXPECT_EQ(arrows[2]->getColor(), lit);
    EXPECT_EQ(arrows[0]->getColor(), dark);
    step(24);  // 1 s: the lowest one's second blink
    EXPECT_EQ(arrows[0]->getColor(), lit);
    // Five turns of -130 degrees make -650 after one second, so the angle accumulates and is not
    // wrapped at 360. The fan moves about 11 degrees a frame, and the tolerance of 15 allows
    // roughly one frame of difference.
    EXPECT_NEAR(fan->getRotation(), -130.f * 5.f, 15.f) << "-130 degrees every 0.2 s";
}

TEST_F(Gameplayb2dTest, ANewGameDropsFiftyOneWhiteBallsInTheTopStrip)
{
    Gameplayb2d* layer = preparedField();
    layer->game_load_new();
    const auto& balls = layer->getBalls();
    ASSERT_EQ(balls.size(), 51u);
    for (const auto& ball : balls) {
        const Vec2 p = ball->getPosition();
        // The strip runs from 360 - 252 = 108 up to, but not including, 468, so it lies left of
        // the middle. Its height is just 22.3 points, from 1254.9 to 1277.2, less than one ball's
        // width of 28.8.
        EXPECT_TRUE(p.x >= kW / 2.f - 0.35f * kCW && p.x < kW / 2.f + 0.15f * kCW) << p.x;
        EXPECT_TRUE(p.y >= kH / 2.f + 0.4825f * kCH && p.y < kH / 2.f + 0.5f * kCH) << p.y;
        EXPECT_EQ(ball->getParent(), layer);
        EXPECT_EQ(ball->getLocalZOrder(), 0);
        EXPECT_EQ(ball->getTag(), 0);
        EXPECT_EQ(ball->getLevel(), 0);
        EXPECT_EQ(ball->getColor(), engine::Color3B::WHITE);
        EXPECT_NEAR(ball->getBoundingBox().size.width, 28.8f, kTolerance);
        ASSERT_NE(ball->getTail(), nullptr);
        EXPECT_EQ(ball->getTail()->getLocalZOrder(), -1);
        EXPECT_FALSE(ball->getTail()->isVisible());
        EXPECT_EQ(ball->getBody()->GetType(), b2_dynamicBody);
    }
    std::vector<float> xs;
    for (const auto& ball : balls) xs.push_back(ball->getPositionX());
    // std::unique drops only neighbouring equals, so the values must be sorted first. It returns
    // the end when it removed nothing, meaning no two balls share an x.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(std::unique(xs.begin(), xs.end()), xs.end()) << "every ball somewhere of its own";
}

TEST_F(Gameplayb2dTest, ExtraBallsByPlacementAndLevel)
{
    struct Case {
        int placement;
        std::function<bool(const Vec2&)> placed;
    };
    const float top = kH / 2.f + 0.425f * kCH;
    // Placement 0 scatters balls in the new game's strip, and 1 puts them in a tight cluster at
    // whole offsets of 0 to 2 points from (360, 1181.62). Other values, negative ones too, fall
    // back to the single point (360, 1258.084).
    const Case cases[] = {
        {0, [](const Vec2& p) {
             return p.x >= kW / 2.f - 0.35f * kCW && p.x < kW / 2.f + 0.15f * kCW &&
                    p.y >= kH / 2.f + 0.4825f * kCH && p.y < kH / 2.f + 0.5f * kCH;
         }},
        {1, [top](const Vec2& p) {
             const float dx = p.x - kW / 2.f, dy = p.y - top;
             // The x offsets compare exactly because 360 plus a small whole number has no rounding
             // in a float. The base height 1181.62 does round, so dy is only required to be close
             // to a whole number; together with the bounds that leaves 0, 1 or 2.
             return (dx == 0.f || dx == 1.f || dx == 2.f) && std::abs(dy - std::round(dy)) < 1e-3f &&
                    dy > -0.5f && dy < 2.5f;
         }},
        {2, [](const Vec2& p) { return p == Vec2(kW / 2.f, kH / 2.f + 0.485f * kCH); }},
        {-3, [](const Vec2& p) { return p == Vec2(kW / 2.f, kH / 2.f + 0.485f * kCH); }},
    };
    for (const Case& c : cases) {
        // Each case prepares a field of its own, so the count of five is not mixed with balls from
        // the case before.
        Gameplayb2d* layer = preparedField();
        layer->add_additional_balls(5, 4, c.placement);
        ASSERT_EQ(layer->getBalls().size(), 5u) << c.placement;
        for (const auto& ball : layer->getBalls()) {
            EXPECT_TRUE(c.placed(ball->getPosition()))
                << c.placement << ": " << ball->getPositionX() << ", " << ball->getPositionY();
            EXPECT_EQ(ball->getLevel(), 4);
            EXPECT_EQ(ball->getColor(), Game::getBallColorByLevel(4));
            EXPECT_EQ(ball->getTail()->getColor(), Game::getBallColorByLevel(4));
        }
    }
}

// Of the balls in the doors, the first is measured from the doors, later ones from
// a point 0.4 of the doors' height lower; whole points count, and a later ball
// wins only when strictly closer.
TEST_F(Gameplayb2dTest, TheBallClosestToTheDoorsEntersTheTunnel)
{
    struct Case {
        const char* name;
        std::vector<Vec2> offsets;  // from the doors' centre
        int entering;               // index, or -1
    };
    const float below = -0.4f * 36.f;
    // With the low point 14.4 below the centre, the first case compares 10 with 2.4, counted as 2,
    // so the later ball wins. In the third, 6.9 and 6.5 both count as 6 and the tie keeps the
    // first, though the second is nearer. In the fourth, ball 0 is out of the doors, so ball 1 is
    // measured from the centre at 5 and beats ball 2 at 6; measured from the low point it would
    // have lost with 19.
    const Case cases[] = {
        {"a later ball nearer the low point", {{0.f, 10.f}, {0.f, -12.f}}, 1},
        {"a tie keeps the first", {{0.f, 0.f}, {0.f, below}}, 0},
        {"distances are whole points", {{0.f, 6.9f}, {0.f, below - 6.5f}}, 0},
        {"the first ball in the doors is the one measured from them",
         {{200.f, 0.f}, {0.f, 5.f}, {0.f, -8.f}},
         1},
        {"nobody in the doors", {{200.f, 0.f}, {0.f, 80.f}}, -1},
    };
    for (const Case& c : cases) {
        Gameplayb2d* layer = preparedField();
        const Vec2 doors = layer->getDoors()->getPosition();
        std::vector<Ball*> balls;
        for (const Vec2& offset : c.offsets) balls.push_back(layer->addBall(doors + offset));
        layer->admit_ball_to_tunnel();
        for (std::size_t i = 0; i < balls.size(); ++i) {
            // An entering index of -1 equals no ball's index, so that case demands that every ball
            // stays outside.
            EXPECT_EQ(balls[i]->getInTunnel(), static_cast<int>(i) == c.entering) << c.name << ", ball " << i;
        }
        // One a frame: the next one waits for the mouth to clear.
        layer->admit_ball_to_tunnel();
        EXPECT_EQ(layer->getTunnel()->getBalls().size(), c.entering >= 0 ? 1u : 0u) << c.name;
    }
}

TEST_F(Gameplayb2dTest, AFiredBallLeavesWithTheLaunchersVelocityAndSkipsOtherBalls)
{
    Gameplayb2d* layer = preparedField();
    const Vec2 exit = layer->getTunnel()->getPath().back();
    Ball* ball = layer->addBall(exit);
    layer->getTunnel()->add_ball_to_tunnel(ball, true);
    // Being in the tunnel is not enough for a shot: this flag marks the ball as having arrived at
    // the exit. Set by hand, it spares the test the ride along the path.
    ball->setCanFireFromTunnel(true);
    FireLogic* launcher = layer->getFireLogic();

    // The first wait (a quarter second) has not run out.
    layer->shoot_ball_from_tunnel();
    EXPECT_TRUE(ball->getInTunnel());
    // Each call counts one frame of a sixtieth of a second off the wait, even when nothing is
    // fired.
    EXPECT_NEAR(launcher->getWaitTime(), 0.25f - 1.f / 60.f, 1e-5f);

    // Leaves exactly one frame of waiting, so the next call brings it to zero and fires in that
    // same call.
    launcher->setWaitTime(1.f / 60.f);
    layer->setScore(120);
    layer->shoot_ball_from_tunnel();
    EXPECT_FALSE(ball->getInTunnel());
    EXPECT_FALSE(ball->getCanFireFromTunnel());
    EXPECT_TRUE(layer->getTunnel()->getBalls().empty());
    // The score reaches the launcher during the shot; the test gave it only to the layer.
    EXPECT_EQ(launcher->getGameScore(), 120);

    b2Body* body = ball->getBody();
    // A ball's body is disabled while it queues in the tunnel, so the shot has to enable and wake
    // it or the velocity would move nothing.
    EXPECT_TRUE(body->IsEnabled());
    EXPECT_TRUE(body->IsAwake());
    EXPECT_FALSE(ball->body_follows_sprite);
    const Vec2 v = launcher->getLastShotVelocity();
    EXPECT_NEAR(body->GetLinearVelocity().x, v.x, 1e-4f);
    EXPECT_NEAR(body->GetLinearVelocity().y, v.y, 1e-4f);
    EXPECT_GT(v.x, 0.f) << "to the right";
    EXPECT_GT(v.y, 0.f) << "and up";
    EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 2.5f);
    // 123 is 64 + 32 + 16 + 8 + 2 + 1, every low bit except 4, the balls' own category. A fired
    // ball thus passes through other balls, even those whose mask still admits it, but meets
    // walls, tubes and the platform.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) EXPECT_EQ(f->GetFilterData().maskBits, 123);
    EXPECT_EQ(ball->getDefault_bits(), 123);
    EXPECT_TRUE(ball->getTail()->isVisible());
    EXPECT_EQ(played(), std::vector<std::string>{"MP3/android/ball_dispense.mp3"});
    EXPECT_GT(launcher->getWaitTime(), 0.f) << "the next ball waits";

    // Nothing waits at the exit now.
    launcher->setWaitTime(0.f);
    // With the wait at zero, the empty exit is the only thing left that can hold back a shot, and
    // the count of sounds stays at one.
    layer->shoot_ball_from_tunnel();
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(Gameplayb2dTest, ABurstFiresTheWaitingBallsOnConsecutiveFramesAlike)
{
    Gameplayb2d* layer = preparedField();
    const Vec2 exit = layer->getTunnel()->getPath().back();
    std::vector<Ball*> waiting;
    for (int i = 0; i < 3; ++i) {
        Ball* ball = layer->addBall(exit + Vec2(0.f, 30.f * static_cast<float>(i)));
        layer->getTunnel()->add_ball_to_tunnel(ball, true);
        ball->setCanFireFromTunnel(true);
        waiting.push_back(ball);
    }
    FireLogic* launcher = layer->getFireLogic();
    launcher->setWaitTime(0.f);
    // A burst of three takes its velocity from the last shot instead of working out a new one, and
    // ignores the wait between its balls. The velocity is set by hand here so that (3, 6) can be
    // recognised in each ball.
    launcher->setInstantShootSequence(3);
    launcher->setLastShotVelocity(Vec2(3.f, 6.f));

    for (int frame = 0; frame < 3; ++frame) {
        layer->shoot_ball_from_tunnel();
        // Balls leave in the order they were added to the tunnel, so the frame number is also the
        // index of the ball fired.
        Ball* fired = waiting[static_cast<std::size_t>(frame)];
        EXPECT_FALSE(fired->getInTunnel()) << "frame " << frame;
        EXPECT_NEAR(fired->getBody()->GetLinearVelocity().x, 3.f, 1e-4f);
        EXPECT_NEAR(fired->getBody()->GetLinearVelocity().y, 6.f, 1e-4f);
        for (std::size_t later = static_cast<std::size_t>(frame) + 1; later < waiting.size(); ++later) {
            EXPECT_TRUE(waiting[later]->getInTunnel()) << "one ball a frame";
        }
    }
    EXPECT_EQ(played().size(), 3u);
    EXPECT_GT(launcher->getWaitTime(), 0.f) << "the launcher rests after the burst";
}

TEST_F(Gameplayb2dTest, TheSceneForTheProgramHoldsAPreparedFieldWithANewGame)
{
    // Unlike a bare create, createScene must already have run both the preparation and the loading
    // of a new game, so the platform and the 51 balls are present without further calls.
    engine::Scene* scene = Gameplayb2d::createScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    auto* layer = dynamic_cast<Gameplayb2d*>(scene->getChildren().front());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 1);
    EXPECT_NE(layer->getPlatform(), nullptr);
    EXPECT_EQ(layer->getBalls().size(), 51u);
}

// With the game's own pictures and outlines: the balls fall onto the hill, roll
// into the left tube and line up in the tunnel, one path point apart.
TEST_F(Gameplayb2dTest, BallsRollIntoTheTubeAndQueueInTheTunnel)
{
    if (!useBuiltResources()) GTEST_SKIP() << "the game's resources are not built (" << PRISMO_TEST_RESOURCES << ")";
    // Made with create instead of the 720 x 1280 helper, so no fixed coordinates are used below,
    // only relations between the balls and the path.
    Gameplayb2d* layer = Gameplayb2d::create();
    scene()->addChild(layer, 1);
    layer->game_prepare();
    layer->game_load_new();
    step(6 * 60);

    const BallsTunnel* tunnel = layer->getTunnel();
    const auto& queued = tunnel->getBalls();
    // Requires a real queue before its order is checked; with one ball or none, the spacing check
    // below would never run.
    ASSERT_GE(queued.size(), 5u);
    const int last = static_cast<int>(tunnel->getPath().size()) - 1;
    for (std::size_t i = 0; i < queued.size(); ++i) {
        const Ball* ball = queued[i].get();
        EXPECT_TRUE(ball->getInTunnel());
        // Queued balls are carried along the path with their bodies off, so gravity and collisions
        // can't push them out of line.
        EXPECT_FALSE(ball->getBody()->IsEnabled());
        if (i == 0) continue;
        // The front ball holds the highest slot and each ball behind it one less: on a path of 19
        // points that reads 18, 17, 16 and so on, with no gaps and no slot shared.
        EXPECT_EQ(ball->tunnel_slot, queued[i - 1]->tunnel_slot - 1) << "ball " << i;
    }
    EXPECT_EQ(queued.front()->tunnel_slot, last);
    // The flag the shooting tests set by hand is set here by the ride itself once the front ball
    // has reached the last point.
    EXPECT_TRUE(queued.front()->getCanFireFromTunnel());
    EXPECT_LT(queued.front()->getPosition().distance(tunnel->getPath().back()), 3.f);
    // Nothing is fired before the game starts.
    for (const auto& ball : layer->getBalls()) EXPECT_EQ(ball->getDefault_bits(), 0xFFFF);
}
