/*
 * Parses text atlases and checks both what is read from them and what is refused. Parsing needs no
 * renderer: the plain tests hand in text or a file and look at pages, regions or the reason for a
 * refusal. Atlas::parse reports a refusal as null with a reason in its error string,
 * createFromFile as null with one log line. Page pictures are loaded only when getTexture asks for
 * them, so the tests of that run under a director with a null backend.
 */
#include "engine/skeleton/atlas.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/null/null_backend.h"
#include "engine/render/renderer.h"
#include "tests/engine/skeleton/skeleton_test_support.h"
#include "tests/support/director_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Atlas;

TEST(AtlasTest, ReadsPagesRegionsAndTheirTextureCoordinates)
{
    auto atlas = prismo::test::loadBoxesAtlas();
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->getPages().size(), 1u);
    const engine::AtlasPage& page = atlas->getPages()[0];
    EXPECT_EQ(page.width, 64);
    EXPECT_EQ(page.height, 32);
    EXPECT_EQ(page.path, prismo::test::skeletonFixture("boxes.png"));

    const engine::AtlasRegion* a = atlas->findRegion("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->originalWidth, 32);  // defaults to the packed size
    EXPECT_EQ(a->offsetX, 0);
    // Coordinates are fractions of the page: 32 of 64 pixels across is 0.5, and the full height of
    // 32 is 1.
    EXPECT_FLOAT_EQ(a->u2, 0.5f);
    EXPECT_FLOAT_EQ(a->v2, 1.f);

    const engine::AtlasRegion* b = atlas->findRegion("b");
    ASSERT_NE(b, nullptr);
    // This region was trimmed: its original height of 32 is kept beside an offset of 2, though its
    // lower edge on the page is at 28.
    EXPECT_EQ(b->originalHeight, 32);
    EXPECT_EQ(b->offsetY, 2);
    EXPECT_FLOAT_EQ(b->u, 0.5f);
    EXPECT_FLOAT_EQ(b->u2, 56.f / 64.f);
    EXPECT_FLOAT_EQ(b->v2, 28.f / 32.f);
    EXPECT_EQ(atlas->findRegion("c"), nullptr);
}

TEST(AtlasTest, SeveralPagesAndUnknownPageProperties)
{
    std::string error;
    // The blank line ends the first page, so the next name opens a second one. The filter line is
    // a property the test expects to be passed over without an error.
    auto atlas = Atlas::parse(
        "one.png\nsize: 16, 16\nfilter: Linear, Linear\nx\n  xy: 0, 0\n  size: 16, 16\n\n"
        "two.png\nsize: 8, 4\ny\n  xy: 4, 0\n  size: 4, 4\n",
        "/pics/", error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->getPages().size(), 2u);
    // The folder is put straight before the page's name, so the caller supplies its closing slash.
    EXPECT_EQ(atlas->getPages()[1].path, "/pics/two.png");
    // Pages count from 0. The region starts at pixel 4 of a page 8 wide, hence 0.5.
    EXPECT_EQ(atlas->findRegion("y")->page, 1);
    EXPECT_FLOAT_EQ(atlas->findRegion("y")->u, 0.5f);
}

TEST(AtlasTest, MalformedTextIsRefusedWithAReason)
{
    // The reason is only a part of the expected message, so the rest of the wording can change
    // without breaking a case.
    struct Case {
        const char* name;
        const char* text;
        const char* reason;
    };
    // Sums decide several cases: a region at 4 with width 8 ends at 12 on a page of 8, and an
    // offset of 3 with width 4 ends at 7 in an original of 6. With the extreme values the sum or
    // difference itself leaves int's range: 2147483647 + 8 would wrap to a negative number and
    // pass a plain comparison. A region with no size at all is refused as not lying on its page.
    const Case cases[] = {
        {"empty", "", "no pages"},
        {"page without size", "p.png\nr\n  xy: 0, 0\n  size: 1, 1\n", "has no size"},
        {"bad number", "p.png\nsize: 8, 8\nr\n  xy: 0, x\n  size: 1, 1\n", "bad \"xy\""},
        {"region off its page", "p.png\nsize: 8, 8\nr\n  xy: 4, 4\n  size: 8, 1\n",
         "does not lie on its page"},
        {"region with no size", "p.png\nsize: 8, 8\nr\n  xy: 0, 0\n", "does not lie on its page"},
        // A corner near int's end must not wrap round onto the page.
        {"region at int's end", "p.png\nsize: 64, 32\nr\n  xy: 27, 2147483647\n  size: 24, 8\n",
         "does not lie on its page"},
        {"offset at int's end",
         "p.png\nsize: 64, 32\nr\n  xy: 0, 0\n  size: 8, 8\n  orig: 16, 16\n  offset: 2147483647, 0\n",
         "does not fit its original size"},
        {"original at int's start",
         "p.png\nsize: 64, 32\nr\n  xy: 0, 0\n  size: 24, 28\n  orig: 32, -2147483648\n", "does not fit"},
        {"offset past the original",
         "p.png\nsize: 8, 8\nr\n  xy: 0, 0\n  size: 4, 4\n  orig: 6, 6\n  offset: 3, 0\n", "does not fit"},
        {"region named twice",
         "p.png\nsize: 8, 8\nr\n  xy: 0, 0\n  size: 1, 1\nr\n  xy: 0, 0\n  size: 1, 1\n", "named twice"},
        {"property before any page", "size: 8, 8\n", "outside any page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(Atlas::parse(c.text, "", error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// A region turned on its page would be drawn sideways: only upright ones are taken.
TEST(AtlasTest, RotatedRegionsRefuseTheAtlas)
{
    struct Case {
        const char* rotate;
        bool accepted;
    };
    // Only "false" and "0" count as upright; an empty value is refused like an angle.
    const Case cases[] = {
        {"false", true}, {"0", true}, {"true", false}, {"90", false}, {"270", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("rotate: ") + c.rotate);
        std::string error;
        // The 4x8 region would fit the 8x8 page upright or turned, so the rotation is the only
        // ground for a refusal.
        const std::string text =
            std::string("p.png\nsize: 8, 8\nr\n  rotate: ") + c.rotate + "\n  xy: 0, 0\n  size: 4, 8\n";
        auto atlas = Atlas::parse(text, "", error);
        EXPECT_EQ(atlas != nullptr, c.accepted) << error;
        if (!c.accepted) {
            EXPECT_NE(error.find("region \"r\" is rotated"), std::string::npos) << error;
        }
    }

    prismo::test::TempDir dir;
    const std::string path = (dir.path() / "turned.atlas").string();
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before it is read below.
    std::ofstream(path) << "p.png\nsize: 8, 8\nr\n  rotate: true\n  xy: 0, 0\n  size: 4, 8\n";
    prismo::test::LogCapture log;
    EXPECT_EQ(Atlas::createFromFile(path), nullptr);
    // Through createFromFile the reason has no error string to go to, so the single log line has
    // to carry both the file and the cause.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("turned.atlas"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("rotated"), std::string::npos) << log.lines()[0];
}

TEST(AtlasTest, MissingFileLogsOneLine)
{
    prismo::test::LogCapture log;
    EXPECT_EQ(Atlas::createFromFile("/nonexistent/x.atlas"), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("/nonexistent/x.atlas"), 1);
}

using AtlasTextureTest = prismo::test::DirectorFixture;

TEST_F(AtlasTextureTest, PageTextureIsLoadedOnceAndAMissingPictureLoggedOnce)
{
    auto& backend = static_cast<engine::NullBackend&>(director()->getRenderer()->getBackend());
    auto atlas = prismo::test::loadBoxesAtlas();
    ASSERT_TRUE(atlas);
    const engine::TextureId id = atlas->getTexture(0);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(atlas->getTexture(0), id);
    EXPECT_EQ(backend.getTextureSize(id), engine::Size(64, 32));
    // The atlas has one page, so index 3 is out of range and gives 0, the value for no texture.
    EXPECT_EQ(atlas->getTexture(3), 0u);

    std::string error;
    auto broken =
        Atlas::parse("missing.png\nsize: 8, 8\nr\n  xy: 0, 0\n  size: 8, 8\n", "/nonexistent/", error);
    // Parsing succeeds although the picture does not exist: the page's size comes from the text,
    // and the picture is first needed by getTexture.
    ASSERT_TRUE(broken);
    prismo::test::LogCapture log;
    EXPECT_EQ(broken->getTexture(0), 0u);
    // The failure is remembered, so a page asked for again and again does not fill the log.
    EXPECT_EQ(broken->getTexture(0), 0u);
    EXPECT_EQ(log.count("missing.png"), 1);
}

TEST_F(AtlasTextureTest, PageTextureIsLoadedAgainOnANewBackend)
{
    auto atlas = prismo::test::loadBoxesAtlas();
    ASSERT_TRUE(atlas);
    ASSERT_NE(atlas->getTexture(0), 0u);
    director()->setRenderBackend(std::make_unique<engine::NullBackend>());
    // Fetched after the switch, so that the size below is asked of the new backend.
    auto& fresh = static_cast<engine::NullBackend&>(director()->getRenderer()->getBackend());
    const engine::TextureId id = atlas->getTexture(0);
    ASSERT_NE(id, 0u);
    // A number left over from the old backend would also be non-zero; the size shows that the
    // picture really was loaded into the new one.
    EXPECT_EQ(fresh.getTextureSize(id), engine::Size(64, 32));
}

}  // namespace
