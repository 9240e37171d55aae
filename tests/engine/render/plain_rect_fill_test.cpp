// Opaque plain rectangles (backdrops, panels) are filled without shading their pixels.
// They must cover exactly the pixels the same quad drawn from a texture covers, in the
// same order with what is drawn around them, inside a scissor, and never through a
// clipping mask.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/clipping_node.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/gl_fixture.h"

namespace {

using engine::Color3B;
using engine::Vec2;

class PlainRectFillTest : public prismo::test::GlFixture {
protected:
    std::vector<engine::Color4B> frame() const
    {
        std::vector<engine::Color4B> pixels;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) pixels.push_back(pixelAt(x, y));
        return pixels;
    }
    // The same rectangle as a picture: an opaque white texel stretched over it, which is
    // drawn as a quad like any picture.
    engine::Sprite* pictureRect(float x, float y, float w, float h, const Color3B& color)
    {
        engine::Image* image = engine::Image::create();
        EXPECT_TRUE(image->initWithRawData({255, 255, 255, 255}, 1, 1, true));
        engine::Sprite* sprite = engine::Sprite::createWithTexture(engine::Texture2D::createWithImage(image));
        sprite->setAnchorPoint(Vec2());
        sprite->setPosition(x, y);
        sprite->setScale(w, h);
        sprite->setColor(color);
        return sprite;
    }
};

TEST_F(PlainRectFillTest, FilledRectanglesCoverThePixelsTheirQuadsWould)
{
    struct Case {
        const char* name;
        float x, y, w, h;
    };
    const Case cases[] = {
        {"whole pixels", 10.f, 20.f, 30.f, 40.f},
        {"fractions", 10.3f, 20.6f, 33.45f, 17.8f},
        {"edges through pixel centres", 10.5f, 20.5f, 30.f, 40.f},
        {"past the surface", -20.2f, 100.7f, 200.f, 60.f},
        {"thinner than a pixel", 50.2f, 50.2f, 0.5f, 30.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<engine::Color4B> shots[2];
        for (int k = 0; k < 2; ++k) {
            scene()->removeAllChildren();
            // Something under it and something over it, so the order shows too.
            scene()->addChild(prismo::test::plainRect(0.f, 0.f, 128.f, 64.f, Color3B(0, 0, 200)));
            scene()->addChild(k == 0 ? prismo::test::plainRect(c.x, c.y, c.w, c.h, Color3B(15, 200, 90))
                                     : pictureRect(c.x, c.y, c.w, c.h, Color3B(15, 200, 90)));
            engine::Sprite* over = prismo::test::plainRect(30.f, 30.f, 20.f, 20.f, Color3B(250, 20, 20));
            over->setOpacity(200);
            scene()->addChild(over);
            step();
            shots[k] = frame();
        }
        int differing = 0;
        for (std::size_t i = 0; i < shots[0].size(); ++i)
            if (!prismo::test::colorNear(shots[0][i], shots[1][i], 1)) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(PlainRectFillTest, AColourLayerOverTheWholeSurfaceLooksAsDrawn)
{
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(42, 42, 42, 255), 128.f, 128.f);
    scene()->addChild(layer);
    scene()->addChild(prismo::test::plainRect(20.f, 20.f, 10.f, 10.f, Color3B::WHITE));
    step();
    EXPECT_TRUE(prismo::test::colorNear(pixelAt(5, 5), engine::Color4B(42, 42, 42, 255), 0));
    EXPECT_TRUE(prismo::test::colorNear(pixelAt(25, 25), engine::Color4B(255, 255, 255, 255), 0));
    EXPECT_TRUE(prismo::test::colorNear(pixelAt(127, 127), engine::Color4B(42, 42, 42, 255), 0));
}

TEST_F(PlainRectFillTest, APlainRectangleInsideAClipperShowsOnlyInsideTheMask)
{
    engine::ClippingNode* clipper =
        engine::ClippingNode::create(prismo::test::plainRect(32.f, 32.f, 64.f, 64.f));
    clipper->addChild(prismo::test::plainRect(0.f, 0.f, 128.f, 128.f, Color3B::RED));
    scene()->addChild(clipper);
    step();
    EXPECT_GT(pixelAt(64, 64).r, 200);
    EXPECT_LT(pixelAt(10, 10).r, 10);
    EXPECT_LT(pixelAt(120, 64).r, 10);
}

}  // namespace
