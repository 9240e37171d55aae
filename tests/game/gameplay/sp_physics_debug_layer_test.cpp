/*
 * Checks the overlay that draws a physics layer's Box2D bodies: how it is switched on and off,
 * what it submits to the renderer, and what happens when it outlives its layer. The first group of
 * tests runs on the director fixture and looks at the node tree and the frame statistics, while
 * the screenshot test reads real pixels back through the GL fixture. Both kinds share one small
 * motionless scene, whose coordinates in points the pixel checks depend on.
 */
#include "game/gameplay/sp_physics_debug_layer.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "game/gameplay/sp_physics_layer.h"
#include "tests/support/director_fixture.h"
#include "tests/support/gl_fixture.h"

namespace {

// A static box of 60 x 20 points centred at (64, 40) and a circle of radius 16 points
// at (64, 90), in a world without gravity.
void buildTestScene(SPPhysicsLayer* layer)
{
    // Without this the ball would fall as frames advance the world and leave the coordinates the
    // pixel checks use. The world is in metres at 32 points each, hence the divisions below.
    b2World* world = layer->getWorld();
    world->SetGravity(b2Vec2(0.f, 0.f));
    b2BodyDef ground;
    ground.position.Set(64.f / 32.f, 40.f / 32.f);
    b2PolygonShape box;
    box.SetAsBox(30.f / 32.f, 10.f / 32.f);
    world->CreateBody(&ground)->CreateFixture(&box, 0.f);
    b2BodyDef ball;
    ball.type = b2_dynamicBody;
    ball.position.Set(64.f / 32.f, 90.f / 32.f);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    world->CreateBody(&ball)->CreateFixture(&circle, 1.f);
}

using SPPhysicsDebugLayerTest = prismo::test::DirectorFixture;

TEST_F(SPPhysicsDebugLayerTest, TurnsOnAndOffAsTheLayersTopmostChild)
{
    SPPhysicsLayer* layer = SPPhysicsLayer::create();
    scene()->addChild(layer);
    EXPECT_FALSE(layer->isDebugDrawEnabled());
    layer->setDebugDrawEnabled(true);
    SPPhysicsDebugLayer* debug = layer->getDebugLayer();
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->getParent(), layer);
    EXPECT_EQ(debug->getLocalZOrder(), INT_MAX);
    EXPECT_EQ(debug->getContentSize(), layer->getContentSize());
    EXPECT_EQ(debug->getLayer(), layer);
    // Switching on twice must keep the existing overlay rather than stack a second one.
    layer->setDebugDrawEnabled(true);
    EXPECT_EQ(layer->getDebugLayer(), debug);

    layer->setDebugDrawEnabled(false);
    EXPECT_EQ(layer->getDebugLayer(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(SPPhysicsDebugLayerTest, LayersMadeWhileTheSwitchIsOnStartWithIt)
{
    SPPhysicsLayer::setDebugDrawForNewLayers(true);
    engine::RefPtr<SPPhysicsLayer> on = SPPhysicsLayer::create();
    // The switch is static, so it would carry over into layers made by later tests if it were left
    // on.
    SPPhysicsLayer::setDebugDrawForNewLayers(false);
    engine::RefPtr<SPPhysicsLayer> off = SPPhysicsLayer::create();
    EXPECT_TRUE(on->isDebugDrawEnabled());
    EXPECT_FALSE(off->isDebugDrawEnabled());
}

TEST_F(SPPhysicsDebugLayerTest, DrawsTheWorldInOneBatchAndNothingForAnEmptyWorld)
{
    SPPhysicsLayer* layer = SPPhysicsLayer::create();
    scene()->addChild(layer);
    layer->setDebugDrawEnabled(true);
    step();
    EXPECT_EQ(director()->getRenderer()->getFrameStats().drawCalls, 0u);

    buildTestScene(layer);
    step();
    EXPECT_EQ(director()->getRenderer()->getFrameStats().drawCalls, 1u);
    EXPECT_GT(director()->getRenderer()->getFrameStats().vertices, 100u);
}

TEST_F(SPPhysicsDebugLayerTest, OutlivingItsLayerDrawsNothing)
{
    engine::RefPtr<SPPhysicsDebugLayer> debug;
    {
        engine::RefPtr<SPPhysicsLayer> layer = SPPhysicsLayer::create();
        buildTestScene(layer.get());
        layer->setDebugDrawEnabled(true);
        debug = layer->getDebugLayer();
        debug->removeFromParent();  // kept by us alone
    }
    step();  // the layer goes with the frame's pool
    // The overlay joins the scene only after the layer is gone. The next frame therefore visits an
    // overlay whose world no longer exists, and it has to notice that before drawing.
    scene()->addChild(debug.get());
    step();
    EXPECT_EQ(debug->getLayer(), nullptr);
    EXPECT_EQ(director()->getRenderer()->getFrameStats().drawCalls, 0u);
}

class SPPhysicsDebugLayerScreenshotTest : public prismo::test::GlFixture {};

TEST_F(SPPhysicsDebugLayerScreenshotTest, DrawsTheBodiesOfATestScene)
{
    using prismo::test::colorNear;
    SPPhysicsLayer* layer = SPPhysicsLayer::create();
    scene()->addChild(layer);
    buildTestScene(layer);

    step();
    EXPECT_TRUE(colorNear(pixelAt(50, 35), engine::Color4B(0, 0, 0, 255))) << "nothing drawn while off";

    layer->setDebugDrawEnabled(true);
    step();
    // Inside the static box: its half-shaded green fill; on its lower edge: the outline.
    const engine::Color4B box = pixelAt(50, 35);
    // The box spans x 34 to 94 and y 30 to 50, so (50, 35) is inside it and left of the axes drawn
    // from its centre. On black the fill shows a quarter of the outline colour: 128 / 4 = 32 and
    // 230 / 4 is about 57.
    EXPECT_GT(box.g, box.r + 15);
    EXPECT_TRUE(colorNear(box, engine::Color4B(32, 57, 32, 255), 3));
    EXPECT_TRUE(colorNear(pixelAt(50, 30), engine::Color4B(128, 230, 128, 255), 3));
    // Inside the moving ball: the reddish fill of an awake dynamic body.
    const engine::Color4B ball = pixelAt(56, 84);
    // The sample lies 8 points left of and 6 below the centre (64, 90), a distance of 10, well
    // within the radius of 16.
    EXPECT_GT(ball.r, ball.g + 5);
    EXPECT_TRUE(colorNear(ball, engine::Color4B(57, 45, 45, 255), 3));
    // The box's centre of mass, with its red x axis.
    const engine::Color4B axis = pixelAt(70, 40);
    // The sample is 6 points to the right of the box's centre (64, 40), on the x axis line. The
    // bounds are loose because only the dominance of red matters here.
    EXPECT_GT(axis.r, 200);
    EXPECT_LT(axis.g, 100);
    // Around them the clear colour.
    EXPECT_TRUE(colorNear(pixelAt(10, 120), engine::Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(110, 90), engine::Color4B(0, 0, 0, 255)));
}

}  // namespace
