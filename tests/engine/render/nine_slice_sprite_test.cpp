/*
 * Checks that a nine-slice sprite keeps its corner caps at their size while the bands between them
 * stretch. The test picture gives corners, edges and centre a colour each, so one probed pixel
 * tells which slice landed there. The pixel probes use sprites anchored at the surface's
 * lower-left corner, which makes sprite points and surface pixels the same numbers.
 */
#include "engine/scene/nine_slice_sprite.h"

#include <gtest/gtest.h>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using engine::Color4B;
using engine::NineSliceSprite;
using prismo::test::colorNear;

const Color4B kCorner(255, 0, 0, 255), kEdge(0, 255, 0, 255), kCentre(0, 0, 255, 255);

// 30 x 30 pixels in 10-pixel bands: red corners, green edges, a blue centre.
engine::Texture2D* bandedTexture()
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // Counts the axes on which the pixel lies outside the middle band: (4, 4) gives 2, a
            // corner; (15, 4) gives 1, an edge; (15, 15) gives 0, the centre.
            const int edges = (x / 10 != 1) + (y / 10 != 1);
            const Color4B c = edges == 2 ? kCorner : edges == 1 ? kEdge : kCentre;
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    engine::Image* image = engine::Image::create();
    EXPECT_TRUE(image->initWithRawData(std::move(rgba), 30, 30, true));
    return engine::TextureCache::getInstance().addImage(image, "banded");
}

class NineSliceSpritePixelTest : public prismo::test::GlFixture {};

TEST_F(NineSliceSpritePixelTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch)
{
    // The default insets are the centre third, 10 to 20 of 30, which is the same rectangle as the
    // one given, so one set of probes serves both.
    for (bool defaultInsets : {true, false}) {
        SCOPED_TRACE(defaultInsets ? "centre third" : "given insets");
        scene()->removeAllChildren();
        NineSliceSprite* panel = defaultInsets ? NineSliceSprite::createWithTexture(bandedTexture())
                                               : NineSliceSprite::createWithTexture(
                                                     bandedTexture(), engine::Rect(10.f, 10.f, 10.f, 10.f));
        EXPECT_EQ(panel->getOriginalSize(), engine::Size(30.f, 30.f));
        // With 10-point caps the middle column runs from x 10 to 110 and the middle row from y 10
        // to 50.
        panel->setContentSize(engine::Size(120.f, 60.f));
        panel->setAnchorPoint(engine::Vec2());
        scene()->addChild(panel);
        step();
        EXPECT_TRUE(colorNear(pixelAt(4, 4), kCorner));
        EXPECT_TRUE(colorNear(pixelAt(115, 55), kCorner));
        EXPECT_TRUE(colorNear(pixelAt(60, 4), kEdge));
        EXPECT_TRUE(colorNear(pixelAt(4, 30), kEdge));
        EXPECT_TRUE(colorNear(pixelAt(60, 30), kCentre));
        // Plain scaling by 4 would stretch the left band to x 40 and show green here; blue proves
        // the cap stayed 10 wide.
        EXPECT_TRUE(colorNear(pixelAt(20, 30), kCentre));
        EXPECT_TRUE(colorNear(pixelAt(60, 70), Color4B(0, 0, 0, 255)));
        EXPECT_EQ(director()->getRenderer()->getFrameStats().drawCalls, 1u);
    }
}

TEST_F(NineSliceSpritePixelTest, SmallerThanItsCapsTheCapsShrinkTogether)
{
    NineSliceSprite* bar = NineSliceSprite::createWithTexture(bandedTexture());
    // Two 10-point caps need 20 points and only 10 are there, so both are halved. The height still
    // leaves a middle row, so y 30 shows green edges, not red corners.
    bar->setContentSize(engine::Size(10.f, 60.f));
    bar->setAnchorPoint(engine::Vec2());
    bar->setOpacity(255);
    scene()->addChild(bar);
    step();
    // 5 points of left cap and 5 of right: no centre column, nothing past x 10.
    EXPECT_TRUE(colorNear(pixelAt(2, 30), kEdge));
    EXPECT_TRUE(colorNear(pixelAt(7, 30), kEdge));
    EXPECT_TRUE(colorNear(pixelAt(12, 30), Color4B(0, 0, 0, 255)));
}

TEST_F(NineSliceSpritePixelTest, MissingPictureIsAnEmptySprite)
{
    prismo::test::LogCapture log;
    NineSliceSprite* indicator = NineSliceSprite::create("scroll_indicator_missing.png");
    // A missing picture gives a usable sprite, not null, so callers can go on to size it and add
    // it.
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(log.count("scroll_indicator_missing.png"), 1);
    indicator->setContentSize(engine::Size(10.f, 10.f));
    scene()->addChild(indicator);
    step();
    EXPECT_EQ(director()->getRenderer()->getFrameStats().drawCalls, 0u);
}

}  // namespace
