// Atlas pages are decoded when a picture on them is first drawn, or at the end of a frame
// after the first: handing out a page's pictures costs only its size.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/io/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_atlas_index.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using engine::Color4B;
using prismo::test::colorNear;

// One 8 x 4 page: "red.png" on its left half, "blue.png" on its right.
class DeferredPageTest : public prismo::test::GlFixture {
protected:
    // Writes the page, the two pictures and the index that ties them together, all under a root of
    // the test's own. Names in the index are relative to pics, where atlas.txt lies.
    void SetUp() override
    {
        GlFixture::SetUp();
        root_ = writableDir().str() + "/";
        engine::FileUtils::getInstance().setResourceRoot(root_);
        std::vector<std::uint8_t> page(8u * 4u * 4u);
        for (std::size_t i = 0; i < page.size(); i += 4) {
            // i / 4 is the pixel and % 8 its column: byte 20 is pixel 5, column 5, so it is blue.
            // Green stays 0 from the vector's initial value.
            const bool left = (i / 4) % 8 < 4;
            page[i] = left ? 255 : 0;
            page[i + 2] = left ? 0 : 255;
            page[i + 3] = 255;
        }
        std::filesystem::create_directories(root_ + "pics/atlas");
        ASSERT_TRUE(picture(page, 8, 4)->saveToFile(root_ + "pics/atlas/page_0.png"));
        engine::TextureAtlasIndex index;
        index.pages.push_back("atlas/page_0.png");
        for (const auto& [name, x] : {std::pair{"red.png", 0.f}, std::pair{"blue.png", 4.f}}) {
            engine::TextureAtlasIndex::Frame frame;
            frame.rect = engine::Rect(x, 0.f, 4.f, 4.f);
            index.frames[name] = frame;
            // The loose files are white, 64 bytes of 255 for 4 x 4 pixels, so a picture drawn from
            // its own file instead of the page would fail the colour checks.
            ASSERT_TRUE(
                picture(std::vector<std::uint8_t>(64, 255), 4, 4)->saveToFile(root_ + "pics/" + name));
        }
        ASSERT_TRUE(
            engine::FileUtils::getInstance().writeStringToFile(index.toString(), root_ + "pics/atlas.txt"));
    }
    void TearDown() override
    {
        // The cache is shared by the whole process and the tests reuse the same names, so a
        // texture left in it could answer for the next test's page. It is emptied while the
        // fixture still stands.
        engine::TextureCache::getInstance().removeAllTextures();
        GlFixture::TearDown();
    }
    static engine::Image* picture(std::vector<std::uint8_t> rgba, int w, int h)
    {
        engine::Image* image = engine::Image::create();
        // EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns one.
        EXPECT_TRUE(image->initWithRawData(std::move(rgba), w, h, false));
        return image;
    }
    // A sprite of the picture, drawn 40 points wide with its centre at (64, 64).
    void show(const std::string& name)
    {
        engine::Sprite* sprite = engine::Sprite::create(name);
        ASSERT_NE(sprite, nullptr);
        sprite->setScale(10.f);
        sprite->setPosition(engine::Vec2(64.f, 64.f));
        scene()->addChild(sprite);
    }
    engine::Renderer& renderer() const { return *director()->getRenderer(); }

    std::string root_;
};

TEST_F(DeferredPageTest, APictureIsHandedOutAtItsSizeBeforeItsPageIsDecoded)
{
    engine::Texture2D* red = engine::TextureCache::getInstance().addImage("pics/red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getPixelsWide(), 4);
    EXPECT_EQ(red->getPixelsHigh(), 4);
    ASSERT_NE(red->getPage(), nullptr);
    EXPECT_EQ(red->getPage()->getPixelsWide(), 8);
    // The page already knows its width but still counts as undecoded.
    EXPECT_EQ(renderer().getDeferredTextureCount(), 1u);
}

TEST_F(DeferredPageTest, TheFirstFrameThatDrawsAPictureDecodesItsPage)
{
    show("pics/blue.png");
    step();
    EXPECT_EQ(renderer().getDeferredTextureCount(), 0u);
    EXPECT_TRUE(colorNear(pixelAt(64, 64), Color4B(0, 0, 255, 255)));
    // The sprite spans 44 to 84 on both axes, so (5, 5) is background.
    EXPECT_TRUE(colorNear(pixelAt(5, 5), Color4B(0, 0, 0, 255)));
}

TEST_F(DeferredPageTest, APageNothingDrawsIsDecodedInTheBackgroundOnceTheFirstFrameIsShown)
{
    ASSERT_NE(engine::TextureCache::getInstance().addImage("pics/red.png"), nullptr);
    step();
    EXPECT_EQ(renderer().getDeferredTextureCount(), 1u) << "the first frame waits for nothing";
    step();
    EXPECT_EQ(renderer().getDeferredTextureCount(), 1u) << "the second only starts the decoding";
    // How long the decoding takes is not known, so frames are run until the count falls, at most
    // 500 of them with a millisecond or more between.
    for (int frame = 0; frame < 500 && renderer().getDeferredTextureCount() > 0; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        step();
    }
    EXPECT_EQ(renderer().getDeferredTextureCount(), 0u);
    // Decoded ahead, it draws as one decoded on need would.
    show("pics/red.png");
    step();
    EXPECT_TRUE(colorNear(pixelAt(64, 64), Color4B(255, 0, 0, 255)));
}

TEST_F(DeferredPageTest, ADrawWaitsForAPageBeingDecoded)
{
    ASSERT_NE(engine::TextureCache::getInstance().addImage("pics/blue.png"), nullptr);
    // Two frames start the background decoding, as the test before shows. Whether it has finished
    // by the next frame is left open: the draw must come out right either way.
    step(2);
    show("pics/blue.png");
    step();
    EXPECT_EQ(renderer().getDeferredTextureCount(), 0u);
    EXPECT_TRUE(colorNear(pixelAt(64, 64), Color4B(0, 0, 255, 255)));
}

TEST_F(DeferredPageTest, APageDamagedAfterItsHeaderDrawsNothingAndIsNamedOnce)
{
    // The picture is handed out while the file is whole, so the damage is met in decoding. The 33
    // bytes kept are PNG's 8-byte signature and its 25-byte IHDR chunk, which holds the size.
    show("pics/red.png");
    // Only the header is left when the page is decoded.
    std::filesystem::resize_file(root_ + "pics/atlas/page_0.png", 33);
    prismo::test::LogCapture log;
    // The second frame would log the page again if the failure were reported at each draw.
    step(2);
    EXPECT_TRUE(colorNear(pixelAt(64, 64), Color4B(0, 0, 0, 255)));
    EXPECT_EQ(log.count("page_0.png"), 1);
}

TEST_F(DeferredPageTest, PngSizeIsReadFromTheHeaderAndAnythingElseIsRefused)
{
    int w = 0, h = 0;
    ASSERT_TRUE(engine::Image::readPngSize(root_ + "pics/atlas/page_0.png", w, h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    std::ofstream(root_ + "not_a.png") << "GIF89a, not a PNG at all";
    EXPECT_FALSE(engine::Image::readPngSize(root_ + "not_a.png", w, h));
    EXPECT_FALSE(engine::Image::readPngSize(root_ + "missing.png", w, h));
}

}  // namespace
