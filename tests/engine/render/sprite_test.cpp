/*
 * Checks what sprites put on screen and how many draw calls they cost. Pixel tests build tiny
 * textures, stretch them over a 128 x 128 surface, run a step and probe single points well away
 * from blurred edges. The batching, size and quad tests run on a backend that only counts, reading
 * the renderer's stats after a step or the sprite's quad directly. Both kinds get their textures
 * through the shared texture cache, which the counting fixture empties after each test.
 */
#include "engine/scene/sprite.h"

#include <gtest/gtest.h>

#include "engine/io/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/null/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/support/director_fixture.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Sprite;
using engine::Vec2;
using prismo::test::colorNear;
using prismo::test::plainRect;

// A texture of straight-alpha pixels given row by row from the top.
engine::Texture2D* makeTexture(const std::string& key, int width, int height, std::vector<Color4B> pixels)
{
    // The division truncates: a blue of 255 at alpha 128 is stored as 255 x 128 / 255 = 128, and
    // an opaque pixel keeps its colour unchanged.
    std::vector<std::uint8_t> rgba;
    for (const Color4B& c : pixels) {
        // Loaded pictures arrive premultiplied; so do these.
        rgba.insert(rgba.end(),
                    {static_cast<std::uint8_t>(c.r * c.a / 255), static_cast<std::uint8_t>(c.g * c.a / 255),
                     static_cast<std::uint8_t>(c.b * c.a / 255), c.a});
    }
    engine::Image* image = engine::Image::create();
    EXPECT_TRUE(image->initWithRawData(std::move(rgba), width, height, true));
    return engine::TextureCache::getInstance().addImage(image, key);
}

class SpritePixelTest : public prismo::test::GlFixture {};

TEST_F(SpritePixelTest, PlainRectangleShowsItsColourScaledByOpacity)
{
    scene()->addChild(plainRect(0.f, 0.f, 64.f, 128.f, Color3B(255, 0, 0)));
    // Over black, 200 x 128 / 255 is about 100, the green expected below.
    Sprite* faded = plainRect(64.f, 0.f, 64.f, 128.f, Color3B(0, 200, 0));
    faded->setOpacity(128);
    scene()->addChild(faded);
    step();
    EXPECT_TRUE(colorNear(pixelAt(30, 60), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(100, 60), Color4B(0, 100, 0, 255)));
}

TEST_F(SpritePixelTest, TintMultipliesTheTexture)
{
    engine::Texture2D* grey = makeTexture("grey", 1, 1, {Color4B(200, 200, 200, 255)});
    Sprite* sprite = Sprite::createWithTexture(grey);
    sprite->setScale(40.f);
    sprite->setPosition(64.f, 64.f);
    // Each channel is multiplied apart: 200 x 255 / 255 = 200, 200 x 128 / 255 = 100, and blue
    // drops to 0.
    sprite->setColor(Color3B(255, 128, 0));
    scene()->addChild(sprite);
    step();
    EXPECT_TRUE(colorNear(pixelAt(64, 64), Color4B(200, 100, 0, 255)));
}

TEST_F(SpritePixelTest, PremultipliedTextureBlendsOneOneMinusSourceAlphaOverTheBackdrop)
{
    scene()->addChild(plainRect(0.f, 0.f, 128.f, 128.f, Color3B(200, 100, 0)));
    // The texel is stored as (0, 0, 128, 128), so its colour must be added as it is. Multiplying
    // by alpha once more would give a blue of about 64.
    Sprite* glass = Sprite::createWithTexture(makeTexture("glass", 1, 1, {Color4B(0, 0, 255, 128)}));
    EXPECT_EQ(glass->getBlendFunc(), engine::BlendFunc::ALPHA_PREMULTIPLIED);
    glass->setScale(40.f);
    glass->setPosition(64.f, 64.f);
    scene()->addChild(glass);
    // Opacity scales the premultiplied colour as a whole: half of the glass again.
    Sprite* halfGlass = Sprite::createWithTexture(glass->getTexture());
    halfGlass->setScale(10.f);
    // It covers 5 to 15 on both axes, clear of the large glass at 44 to 84, so each blends with
    // the backdrop alone.
    halfGlass->setPosition(10.f, 10.f);
    halfGlass->setOpacity(128);
    scene()->addChild(halfGlass);
    step();
    // (0, 0, 128) + (200, 100, 0) x (1 - 128/255)
    EXPECT_TRUE(colorNear(pixelAt(64, 64), Color4B(100, 50, 128, 255)));
    // (0, 0, 64) + (200, 100, 0) x (1 - 64/255)
    EXPECT_TRUE(colorNear(pixelAt(10, 10), Color4B(150, 75, 64, 255), 3));
    EXPECT_TRUE(colorNear(pixelAt(120, 120), Color4B(200, 100, 0, 255)));
}

TEST_F(SpritePixelTest, FlipsMirrorThePicture)
{
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), white(255, 255, 255, 255);
    // red | green on the top row, blue | white below.
    engine::Texture2D* quads = makeTexture("quads", 2, 2, {red, green, blue, white});
    struct Case {
        bool flipX, flipY;
        Color4B topLeft, bottomRight;
    };
    // A flip moves the far texel to the probe: with flip x the top left shows green and the bottom
    // right shows blue.
    for (const Case& c : {Case{false, false, red, white}, Case{true, false, green, blue},
                          Case{false, true, blue, green}, Case{true, true, white, red}}) {
        SCOPED_TRACE(testing::Message() << "flip x " << c.flipX << ", flip y " << c.flipY);
        scene()->removeAllChildren();
        Sprite* sprite = Sprite::createWithTexture(quads);
        sprite->setScale(64.f);
        sprite->setPosition(64.f, 64.f);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        scene()->addChild(sprite);
        step();
        // Each texel covers 64 pixels with its centre 32 in from the side. Probes 8 pixels from
        // the corners lie beyond those centres, where linear filtering does not mix in the
        // neighbours.
        EXPECT_TRUE(colorNear(pixelAt(8, 120), c.topLeft));
        EXPECT_TRUE(colorNear(pixelAt(120, 8), c.bottomRight));
    }
}

// Its children drawn only inside a rectangle (world points), as a scroll view clips.
class ScissoredNode : public engine::Node {
public:
    // The node is handed to the autorelease pool, so it lives on only if it is added to a parent
    // or otherwise retained.
    static ScissoredNode* create(const engine::Rect& rect)
    {
        auto* node = new ScissoredNode();
        node->rect_ = rect;
        node->init();
        node->autorelease();
        return node;
    }
    // The children are recorded between a begin and an end command, and the two must stay paired
    // or the scissor would also cut what is drawn later. The rectangle is passed on without
    // parentTransform, hence in world points.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform,
               std::uint32_t parentFlags) override
    {
        engine::ScissorCommand begin;
        begin.rect = rect_;
        renderer.addScissor(begin);
        engine::Node::visit(renderer, parentTransform, parentFlags);
        engine::ScissorCommand end;
        end.step = engine::ScissorCommand::Step::End;
        renderer.addScissor(end);
    }

private:
    engine::Rect rect_;
};

TEST_F(SpritePixelTest, AScissorAroundPicturesCutsThemToItsPixelsAndKeepsOneBatch)
{
    // A picture with a hard diagonal and a soft one, so that a cut shows in colour and in alpha.
    std::vector<Color4B> texels;
    // Above the diagonal the texels are opaque. On and below it alpha grows with x from 20 to 30 x
    // 7 + 20 = 230, which still fits a byte.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texels.push_back(x > y ? Color4B(255, 40, 0, 255)
                                   : Color4B(0, 90, 255, static_cast<std::uint8_t>(30 * x + 20)));
    engine::Texture2D* picture = makeTexture("diagonal", 8, 8, texels);
    scene()->addChild(plainRect(0.f, 0.f, 128.f, 128.f, Color3B(40, 40, 40)));
    const auto add = [&](engine::Node* parent, float x, float y, float rotation, float scale) {
        Sprite* sprite = Sprite::createWithTexture(picture);
        sprite->setPosition(x, y);
        sprite->setRotation(rotation);
        sprite->setScale(scale);
        parent->addChild(sprite);
    };
    add(scene(), 20.f, 20.f, 0.f, 3.f);
    // Cut at fractions of a point: the scissor keeps whole pixels, rounded outward.
    ScissoredNode* clip = ScissoredNode::create(engine::Rect(30.3f, 25.6f, 60.2f, 70.7f));
    scene()->addChild(clip);
    // The two rotated pictures cross the scissor's edges and get cut, while the third, 12 points
    // wide around (60, 60), lies wholly inside.
    add(clip, 32.f, 40.f, 33.f, 5.f);
    add(clip, 70.f, 90.f, -71.f, 6.f);
    add(clip, 60.f, 60.f, 0.f, 1.5f);
    add(scene(), 110.f, 110.f, 15.f, 2.f);

    std::vector<Color4B> frames[2];
    unsigned drawCalls[2] = {};
    for (int planned = 0; planned < 2; ++planned) {
        // The same scene is drawn with planning off and then on. The first frame is the reference
        // that the planned one must match.
        director()->getRenderer()->setPlanning(planned == 1);
        step();
        drawCalls[planned] = director()->getRenderer()->getFrameStats().drawCalls;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) frames[planned].push_back(pixelAt(x, y));
    }
    // Planning is put back on before the checks.
    director()->getRenderer()->setPlanning(true);
    int differing = 0;
    for (std::size_t i = 0; i < frames[0].size(); ++i)
        if (!colorNear(frames[0][i], frames[1][i], 1)) ++differing;
    EXPECT_EQ(differing, 0);
    // Unplanned, the scissor splits the pictures into those before, inside and after it, so at
    // least 3 calls are needed.
    EXPECT_GE(drawCalls[0], 3u);
    // The clear, and the pictures before, inside and after the scissor as one call.
    EXPECT_EQ(drawCalls[1], 1u);
}

TEST_F(SpritePixelTest, TextureRectShowsOnlyItsPart)
{
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255);
    engine::Texture2D* strip = makeTexture("strip", 4, 1, {red, red, green, green});
    Sprite* right = Sprite::createWithTexture(strip, engine::Rect(2.f, 0.f, 2.f, 1.f));
    EXPECT_EQ(right->getContentSize(), engine::Size(2.f, 1.f));
    right->setScale(50.f, 100.f);
    // The part is 2 x 1 points, so at this scale it spans x 14 to 114 and each texel is 50 pixels
    // wide. Filtering reaches half a texel, 25 pixels, in from the left edge, that is to x 39, and
    // the probe at 40 is just past it.
    right->setPosition(64.f, 64.f);
    scene()->addChild(right);
    step();
    // The texels beside the rectangle bleed in only at its very edge (linear filtering).
    EXPECT_TRUE(colorNear(pixelAt(40, 64), green));
    EXPECT_TRUE(colorNear(pixelAt(64, 64), green));
    EXPECT_TRUE(colorNear(pixelAt(110, 64), green));
}

// Batching and sizes need no pixels: the null backend counts.
class SpriteTest : public prismo::test::DirectorFixture {
protected:
    void TearDown() override
    {
        // The cache is shared between tests, and keys such as "a" come back with other sizes, so
        // it is emptied before the director is torn down.
        engine::TextureCache::getInstance().removeAllTextures();
        DirectorFixture::TearDown();
    }
    // The numbers belong to the last frame, so step() has to run before they are read.
    const engine::RenderStats& stats() const { return director()->getRenderer()->getFrameStats(); }
};

TEST_F(SpriteTest, OneTextureBatchesIntoOneDrawCallAlternatingTexturesDoNot)
{
    engine::Texture2D* a = makeTexture("a", 4, 4, std::vector<Color4B>(16));
    engine::Texture2D* b = makeTexture("b", 4, 4, std::vector<Color4B>(16));
    for (int i = 0; i < 100; ++i) scene()->addChild(Sprite::createWithTexture(a));
    step();
    EXPECT_EQ(stats().drawCalls, 1u);
    // 100 sprites of 4 corners each: a batch merges the calls but not the vertices.
    EXPECT_EQ(stats().vertices, 400u);

    scene()->removeAllChildren();
    // The texture changes at every sprite, and drawing order forbids gathering equal ones, so
    // nothing merges.
    for (int i = 0; i < 100; ++i) scene()->addChild(Sprite::createWithTexture(i % 2 ? b : a));
    step();
    EXPECT_EQ(stats().drawCalls, 100u);
}

TEST_F(SpriteTest, ADifferentBlendBreaksTheBatch)
{
    engine::Texture2D* a = makeTexture("a", 4, 4, std::vector<Color4B>(16));
    for (int i = 0; i < 3; ++i) scene()->addChild(Sprite::createWithTexture(a));
    // The middle sprite is the one changed: it separates the first from the third, which gives 3
    // calls and not 2.
    static_cast<Sprite*>(scene()->getChildren()[1])->setBlendFunc(engine::BlendFunc::ADDITIVE);
    step();
    EXPECT_EQ(stats().drawCalls, 3u);
}

TEST_F(SpriteTest, SizeInPointsFollowsTheContentScaleFactor)
{
    director()->setContentScaleFactor(2.f);
    engine::Texture2D* texture = makeTexture("big", 64, 32, std::vector<Color4B>(64 * 32));
    Sprite* sprite = Sprite::createWithTexture(texture);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(32.f, 16.f));
    // A rectangle in points picks pixels at twice its numbers.
    Sprite* part = Sprite::createWithTexture(texture, engine::Rect(8.f, 0.f, 16.f, 16.f));
    // Points 8 to 24 are pixels 16 to 48 of 64, hence 0.25 to 0.75. The height of 16 points is all
    // 32 pixels, and the top has coordinate 0.
    EXPECT_FLOAT_EQ(part->getQuad().bl.texCoord.x, 0.25f);
    EXPECT_FLOAT_EQ(part->getQuad().br.texCoord.x, 0.75f);
    EXPECT_FLOAT_EQ(part->getQuad().tl.texCoord.y, 0.f);
    EXPECT_FLOAT_EQ(part->getQuad().bl.texCoord.y, 1.f);
}

TEST_F(SpriteTest, MissingPictureLogsOneLineAndGivesAnEmptySpriteThatDrawsNothing)
{
    // The capture starts before create(), since the line is logged while the picture is being
    // loaded.
    prismo::test::LogCapture log;
    Sprite* sprite = Sprite::create("nowhere/ball.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("nowhere/ball.png"), 1);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size());
    scene()->addChild(sprite);
    step();
    EXPECT_EQ(stats().drawCalls, 0u);
}

TEST_F(SpriteTest, OpacityScalesRgbOnlyForPremultipliedColour)
{
    Sprite* sprite = plainRect(0.f, 0.f, 10.f, 10.f, Color3B(200, 100, 50));
    sprite->setOpacity(51);
    // 51 / 255 is a fifth, so (200, 100, 50) becomes (40, 20, 10) with the opacity as alpha.
    EXPECT_EQ(sprite->getQuad().bl.color, Color4B(40, 20, 10, 51));
    // The switch alone must refresh the quad, as setOpacity() is not called again. Colour returns
    // to full and alpha stays 51.
    sprite->setOpacityModifyRGB(false);
    EXPECT_EQ(sprite->getQuad().tr.color, Color4B(200, 100, 50, 51));
}

}  // namespace
