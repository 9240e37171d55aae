/*
 * Drives the shared texture cache against a null backend that counts live textures and remembers
 * their sizes. The fixture points the file utilities at a temporary folder holding one 64x32
 * picture, ball.png, before a test loads anything. The tests then compare several views of the
 * same load: the pointer the cache returns, the cache's own count and the backend's count. Log
 * captures start just before the calls under test, so that lines from the set-up stay out of the
 * counts.
 */
#include "engine/render/texture_cache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/null/null_backend.h"
#include "engine/render/renderer.h"
#include "tests/support/director_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::TextureCache;

class TextureCacheTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // The file utilities outlive a single test, so the instance is dropped first and the
        // folders are set on a new one.
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance().setResourceRoot(dir_.str());
        engine::FileUtils::getInstance().setWritablePath(dir_.str());
        engine::Image* image = engine::Image::create();
        // Four bytes a pixel, 64 * 32 * 4 = 8192 in all; every byte is 255, which makes the
        // picture opaque white.
        ASSERT_TRUE(image->initWithRawData(std::vector<std::uint8_t>(64u * 32u * 4u, 255), 64, 32, false));
        ASSERT_TRUE(image->saveToFile("ball.png"));
    }
    void TearDown() override
    {
        // The cache lets go of its textures while the director, through which the backend is
        // reached, is still up.
        TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::destroyInstance();
        DirectorFixture::TearDown();
    }
    engine::NullBackend& backend()
    {
        // The cast is unchecked and holds only while the renderer runs on a NullBackend. The
        // backend is looked up at each call, so after a switch this gives the new one.
        return static_cast<engine::NullBackend&>(director()->getRenderer()->getBackend());
    }

    // str() is joined to file names with nothing between, so it has to end in a separator. As a
    // member the folder outlasts TearDown.
    prismo::test::TempDir dir_;
};

TEST_F(TextureCacheTest, OneTexturePerFileEvenUnderTwoNames)
{
    engine::Texture2D* byName = TextureCache::getInstance().addImage("ball.png");
    ASSERT_NE(byName, nullptr);
    // The full path leads to the same file, so it must find the texture already loaded, not make a
    // second one.
    EXPECT_EQ(TextureCache::getInstance().addImage(dir_.str() + "ball.png"), byName);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("ball.png"), byName);
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 1u);
    EXPECT_EQ(backend().getLiveTextureCount(), 1u);
}

TEST_F(TextureCacheTest, NullBackendTexturesKnowTheirPixelsAndPointsFollowTheScaleFactor)
{
    // Points are pixels divided by the scale factor: 64x32 pixels at 2 give 32x16 points, while
    // the backend keeps the size in pixels.
    director()->setContentScaleFactor(2.f);
    engine::Texture2D* texture = TextureCache::getInstance().addImage("ball.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 64);
    EXPECT_EQ(texture->getPixelsHigh(), 32);
    EXPECT_EQ(backend().getTextureSize(texture->getName()), engine::Size(64.f, 32.f));
    EXPECT_EQ(texture->getContentSize(), engine::Size(32.f, 16.f));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
}

TEST_F(TextureCacheTest, MissingFileLogsOneLineAndGivesNoTexture)
{
    prismo::test::LogCapture log;
    EXPECT_EQ(TextureCache::getInstance().addImage("missing.png"), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("missing.png"), 1);
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, APictureWiderThanTheRendererTakesGivesNoTextureAndOneLine)
{
    // 63 is one less than the picture's width, and its height of 32 fits, so the width alone
    // causes the refusal.
    backend().setMaxTextureSize(63);
    prismo::test::LogCapture log;
    EXPECT_EQ(TextureCache::getInstance().addImage("ball.png"), nullptr);
    EXPECT_EQ(log.count("no 64x32 texture: its sides may be at most 63"), 1)
        << ::testing::PrintToString(log.lines());
    EXPECT_EQ(backend().getLiveTextureCount(), 0u);
    // A side equal to the limit is accepted, and the earlier refusal does not stick to the file
    // name.
    backend().setMaxTextureSize(64);
    EXPECT_NE(TextureCache::getInstance().addImage("ball.png"), nullptr);
}

TEST_F(TextureCacheTest, UnusedTexturesGoAndTheirBackendTexturesWithThem)
{
    // This reference is what keeps ball.png in use; the picture added as "other" has no such
    // holder once the pool has let go.
    engine::RefPtr<engine::Texture2D> held = TextureCache::getInstance().addImage("ball.png");
    engine::Image* other = engine::Image::create();
    ASSERT_TRUE(other->initWithRawData(std::vector<std::uint8_t>(4, 0), 1, 1, true));
    ASSERT_NE(TextureCache::getInstance().addImage(other, "other"), nullptr);
    step();  // the frame's pool lets go of the new textures
    TextureCache::getInstance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 1u);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("ball.png"), held.get());
    EXPECT_EQ(backend().getLiveTextureCount(), 1u);
}

TEST_F(TextureCacheTest, ANewBackendInvalidatesOldTexturesWithoutTouchingItsOwn)
{
    engine::RefPtr<engine::Texture2D> old = TextureCache::getInstance().addImage("ball.png");
    ASSERT_NE(old->getName(), 0u);
    // Texture numbers mean something only to the backend that gave them out, so the switch sets
    // the old texture's number to 0 and empties the cache.
    director()->setRenderBackend(std::make_unique<engine::NullBackend>());
    EXPECT_EQ(old->getName(), 0u);
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
    engine::Texture2D* fresh = TextureCache::getInstance().addImage("ball.png");
    ASSERT_NE(fresh, nullptr);
    // The old object is still held here, so its address cannot have been reused and the comparison
    // of pointers is meaningful.
    EXPECT_NE(fresh, old.get());
    old.reset();  // must not delete the new backend's texture of the same number
    EXPECT_EQ(backend().getLiveTextureCount(), 1u);
}

// A resolution folder's index whose one frame is on a page it does not list.
const char* const kDamagedIndex = "prismo-atlas 1\npage atlas/page_0.png\nframe ball.png 1 0 0 64 32 0 0\n";

TEST_F(TextureCacheTest, TheFirstDamagedAtlasIndexOfTheTreeIsNamedWithItsReason)
{
    engine::FileUtils& files = engine::FileUtils::getInstance();
    for (const char* folder : {"HD", "SD", "SDR", "fonts"})
        std::filesystem::create_directories(dir_.path() / folder);
    ASSERT_TRUE(
        files.writeStringToFile("prismo-atlas 1\npage atlas/page_0.png\n", dir_.str() + "HD/atlas.txt"));
    std::string index, damage;
    EXPECT_TRUE(TextureCache::getInstance().readAtlasIndexes(index, damage)) << damage;

    TextureCache::getInstance().removeAllTextures();
    ASSERT_TRUE(files.writeStringToFile(kDamagedIndex, dir_.str() + "SD/atlas.txt"));
    ASSERT_TRUE(files.writeStringToFile(kDamagedIndex, dir_.str() + "SDR/atlas.txt"));
    prismo::test::LogCapture log;
    EXPECT_FALSE(TextureCache::getInstance().readAtlasIndexes(index, damage));
    // HD is sound and is passed over; SD and SDR are both damaged, and the report names only SD.
    EXPECT_EQ(index, dir_.str() + "SD/atlas.txt");
    EXPECT_EQ(damage, "line 3: frame \"ball.png\": page 1, and the index has 1 page");
    // The caller says so, once.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TextureCacheTest, PicturesUnderADamagedIndexLoadFromTheirOwnFilesWithOneLine)
{
    ASSERT_TRUE(engine::FileUtils::getInstance().writeStringToFile(kDamagedIndex, dir_.str() + "atlas.txt"));
    prismo::test::LogCapture log;
    engine::Texture2D* ball = TextureCache::getInstance().addImage("ball.png");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->getPixelsWide(), 64);
    EXPECT_EQ(TextureCache::getInstance().addImage("missing.png"), nullptr);
    // The missing picture may add a line of its own, so the test counts the lines about the index
    // and not all lines.
    EXPECT_EQ(log.count("atlas.txt\" is damaged (line 3: frame \"ball.png\": page 1"), 1)
        << log.lines().size();
}

}  // namespace
