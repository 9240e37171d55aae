// The build packs the pictures into atlas pages; the game still asks for each by its file
// name and must get that picture, at its own size, at every resolution.

#include <gtest/gtest.h>

#include "engine/io/file_utils.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "tests/game/assets/game_resources.h"
#include "tests/support/director_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using namespace prismo::test;

class PictureAtlasTest : public DirectorFixture {
protected:
    void TearDown() override
    {
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::destroyInstance();
        DirectorFixture::TearDown();
    }
    void useResolution(const std::string& folder)
    {
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(resourceRoot());
        files.setSearchPaths({folder});
    }
};

TEST_F(PictureAtlasTest, EveryPictureIsFoundByItsNameAtEveryResolutionWithItsOwnSize)
{
    for (const std::string folder : {"SD", "HD", "HDR"}) {
        SCOPED_TRACE(folder);
        useResolution(folder);
        for (const std::string& name : inventoryPictures()) {
            SCOPED_TRACE(name);
            engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(name);
            ASSERT_NE(texture, nullptr);
            const auto size = pngSize(resourcePath(folder + "/" + name));
            ASSERT_TRUE(size.has_value());
            EXPECT_EQ(texture->getPixelsWide(), size->first);
            EXPECT_EQ(texture->getPixelsHigh(), size->second);
            // Pictures too big to share a page with others keep a texture of their own, and
            // so do the splash's, which the first frame shows before any page is decoded.
            const bool splash = name.rfind("splash_quorvel/", 0) == 0;
            if (splash) {
                EXPECT_EQ(texture->getPage(), nullptr);
            } else if (size->first <= 1000 && size->second <= 1000) {
                EXPECT_NE(texture->getPage(), nullptr);
            }
            // Asked again, under the same name, it is the same texture.
            EXPECT_EQ(engine::TextureCache::getInstance().addImage(name), texture);
        }
    }
}

TEST_F(PictureAtlasTest, ThePlayfieldAndItsPlainRectanglesShareOnePage)
{
    useResolution("HD");
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    engine::Texture2D* white = cache.getWhiteFrame();
    ASSERT_NE(white, nullptr);
    for (const char* name :
         {"elements/container.png", "elements/left_tube.png", "elements/bottom_part.png",
          "elements/catcher_final.png", "elements/right_tube_final.png", "circle.png", "tail.png"}) {
        SCOPED_TRACE(name);
        engine::Texture2D* texture = cache.addImage(name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPage(), white->getPage());
    }
}

TEST_F(PictureAtlasTest, AMissingPictureStillLogsOneLineNamingIt)
{
    useResolution("HD");
    LogCapture log;
    EXPECT_EQ(engine::TextureCache::getInstance().addImage("elements/no_such_picture.png"), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("elements/no_such_picture.png"), 1);
}

}  // namespace
