#include "engine/scene/clipping_node.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/render/image.h"
#include "engine/render/null/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/director_fixture.h"
#include "tests/support/gl_fixture.h"

namespace {

using engine::ClippingNode;
using engine::Color3B;
using engine::Sprite;
using engine::Vec2;
using prismo::test::plainRect;

class ClippingNodePixelTest : public prismo::test::GlFixture {
protected:
    bool red(int x, int y) const { return pixelAt(x, y).r > 128; }
    // A clipper holding a red rectangle over the whole surface.
    ClippingNode* clipperOverAll(engine::Node* stencil)
    {
        ClippingNode* clipper = ClippingNode::create(stencil);
        clipper->addChild(plainRect(0.f, 0.f, 128.f, 128.f, Color3B::RED));
        scene()->addChild(clipper);
        return clipper;
    }
};

TEST_F(ClippingNodePixelTest, ContentShowsOnlyInsideTheStencilOrOutsideWhenInverted)
{
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "plain");
        scene()->removeAllChildren();
        ClippingNode* clipper = clipperOverAll(plainRect(32.f, 32.f, 64.f, 64.f));
        clipper->setInverted(inverted);
        step();
        EXPECT_EQ(red(64, 64), !inverted);
        EXPECT_EQ(red(10, 10), inverted);
        EXPECT_EQ(red(120, 64), inverted);
        // The stencil itself is never seen.
        EXPECT_FALSE(pixelAt(64, 64).g > 128);
    }
}

// Frames do not clear the stencil; each mask clears its own bit. What a mask marked in
// one frame must not let content through in a later frame, plain or inverted.
TEST_F(ClippingNodePixelTest, AMaskOfAnEarlierFrameLetsNothingThroughLater)
{
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "plain");
        scene()->removeAllChildren();
        engine::Node* stencil = plainRect(0.f, 0.f, 48.f, 128.f);
        ClippingNode* clipper = clipperOverAll(stencil);
        clipper->setInverted(inverted);
        step();
        ASSERT_EQ(red(24, 64), !inverted);
        // A frame with the clipper hidden, then the mask moved to the right.
        clipper->setVisible(false);
        step();
        EXPECT_FALSE(red(24, 64));
        clipper->setVisible(true);
        stencil->setPosition(80.f, 0.f);
        step();
        EXPECT_EQ(red(24, 64), inverted) << "the old mask's place";
        EXPECT_EQ(red(104, 64), !inverted) << "the new mask's place";
    }
}

TEST_F(ClippingNodePixelTest, StencilFollowsTheClippingNodesTransform)
{
    ClippingNode* clipper = clipperOverAll(plainRect(0.f, 0.f, 32.f, 32.f));
    clipper->getChildren()[0]->setPosition(-64.f, -64.f);  // the content still covers the surface
    clipper->setPosition(64.f, 64.f);
    step();
    EXPECT_TRUE(red(80, 80));
    EXPECT_FALSE(red(20, 20));
    EXPECT_FALSE(red(100, 100));
}

TEST_F(ClippingNodePixelTest, AlphaThresholdDropsTheStencilsTransparentPixels)
{
    // Left half opaque, right half clear.
    engine::Image* image = engine::Image::create();
    ASSERT_TRUE(image->initWithRawData({255, 255, 255, 255, 0, 0, 0, 0}, 2, 1, true));
    engine::Texture2D* halfClear = engine::TextureCache::getInstance().addImage(image, "half-clear");
    for (float threshold : {0.05f, 1.f}) {
        SCOPED_TRACE(threshold);
        scene()->removeAllChildren();
        Sprite* stencil = Sprite::createWithTexture(halfClear);
        stencil->setScale(32.f, 128.f);  // 64 x 128 points, from x 32 to 96
        stencil->setPosition(64.f, 64.f);
        ClippingNode* clipper = clipperOverAll(stencil);
        clipper->setAlphaThreshold(threshold);
        step();
        EXPECT_TRUE(red(40, 64));
        // With the threshold the clear half does not count; without it the whole quad does.
        EXPECT_EQ(red(88, 64), threshold >= 1.f);
        EXPECT_FALSE(red(10, 64));
    }
}

// A mask is often a sprite nobody should see: its opacity must not decide what it lets
// through, with or without a threshold (which reads the stencil's picture, not its opacity).
TEST_F(ClippingNodePixelTest, AStencilClipsWhateverItsOpacity)
{
    for (float threshold : {0.05f, 1.f}) {
        for (int opacity : {0, 10, 20, 255}) {
            SCOPED_TRACE(testing::Message() << "threshold " << threshold << ", opacity " << opacity);
            scene()->removeAllChildren();
            Sprite* stencil = plainRect(32.f, 32.f, 64.f, 64.f);
            stencil->setOpacity(static_cast<std::uint8_t>(opacity));
            clipperOverAll(stencil)->setAlphaThreshold(threshold);
            step();
            EXPECT_TRUE(red(64, 64));
            EXPECT_TRUE(red(40, 90));
            EXPECT_FALSE(red(10, 10));
            EXPECT_FALSE(red(120, 64));
        }
    }
}

TEST_F(ClippingNodePixelTest, NestedClippersShowTheIntersection)
{
    ClippingNode* outer = ClippingNode::create(plainRect(0.f, 0.f, 80.f, 128.f));
    ClippingNode* inner = ClippingNode::create(plainRect(48.f, 0.f, 80.f, 128.f));
    inner->addChild(plainRect(0.f, 0.f, 128.f, 128.f, Color3B::RED));
    outer->addChild(inner);
    scene()->addChild(outer);
    // Drawing after both clippers is whole again.
    scene()->addChild(plainRect(0.f, 120.f, 128.f, 8.f, Color3B::GREEN));
    step();
    EXPECT_FALSE(red(20, 64));
    EXPECT_TRUE(red(64, 64));
    EXPECT_FALSE(red(100, 64));
    EXPECT_GT(pixelAt(10, 124).g, 128);
    EXPECT_GT(pixelAt(120, 124).g, 128);
}

class ClippingNodeTest : public prismo::test::DirectorFixture {};

TEST_F(ClippingNodeTest, WithoutAStencilNothingShowsUnlessInverted)
{
    ClippingNode* clipper = ClippingNode::create();
    clipper->addChild(plainRect(0.f, 0.f, 10.f, 10.f));
    scene()->addChild(clipper);
    step();
    EXPECT_EQ(director()->getRenderer()->getFrameStats().drawCalls, 0u);
    clipper->setInverted(true);
    step();
    EXPECT_EQ(director()->getRenderer()->getFrameStats().drawCalls, 1u);
}

TEST_F(ClippingNodeTest, TheStencilRunsItsActionsWithTheClipper)
{
    Sprite* stencil = plainRect(0.f, 0.f, 10.f, 10.f);
    ClippingNode* clipper = ClippingNode::create(stencil);
    scene()->addChild(clipper);
    EXPECT_TRUE(stencil->isRunning());
    clipper->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
}

}  // namespace
