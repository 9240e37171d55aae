/*
 * Takes pictures through Image in memory and on disk: raw pixels in, PNG out and back, and files
 * or buffers that must be refused. The fixture points both the resource root and the writable path
 * at one temporary directory, so a picture saved under a relative name is found again by that
 * name. Colours are premultiplied in memory after loading and straight in the file, which the
 * round trips check with half-transparent pixels. A failed load must leave the image empty.
 */
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/autorelease_pool.h"
#include "engine/base/ref_ptr.h"
#include "engine/io/file_utils.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zeros.h"

namespace {

using engine::Color4B;
using engine::Image;

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops whatever an earlier test left in the shared instance before the paths are set on a
        // new one.
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance().setResourceRoot(dir_.str());
        engine::FileUtils::getInstance().setWritablePath(dir_.str());
    }
    void TearDown() override
    {
        engine::FileUtils::destroyInstance();
        // Lets go of the images still in the autorelease pool, so that they do not outlive their
        // test.
        engine::AutoreleasePool::getInstance().clear();
    }

    // A 2x2 picture of straight (not premultiplied) colours.
    static Image* straightPicture(Color4B tl, Color4B tr, Color4B bl, Color4B br)
    {
        Image* image = Image::create();
        std::vector<std::uint8_t> rgba;
        // Pixels go in as the top row, then the bottom row, each from left to right.
        for (const Color4B& c : {tl, tr, bl, br}) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        EXPECT_TRUE(image->initWithRawData(std::move(rgba), 2, 2, false));
        return image;
    }

    prismo::test::TempDir dir_;
};

TEST_F(ImageTest, PngRoundTripKeepsRowOrderAndPremultipliesOnLoad)
{
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), half(200, 100, 50, 128);
    ASSERT_TRUE(straightPicture(red, green, blue, half)->saveToFile("pic.png"));
    // No partly written file may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "pic.png.part"));

    Image* loaded = Image::create();
    ASSERT_TRUE(loaded->initWithImageFile("pic.png"));
    EXPECT_EQ(loaded->getWidth(), 2);
    EXPECT_EQ(loaded->getHeight(), 2);
    EXPECT_TRUE(loaded->hasPremultipliedAlpha());
    EXPECT_EQ(loaded->getPixel(0, 0), red);
    EXPECT_EQ(loaded->getPixel(1, 0), green);
    EXPECT_EQ(loaded->getPixel(0, 1), blue);
    // Loading multiplies by alpha: 200 * 128 / 255 is 100.4, 100 gives 50.2 and 50 gives 25.1,
    // stored as 100, 50 and 25. The three opaque pixels are unchanged by this.
    EXPECT_EQ(loaded->getPixel(1, 1), Color4B(100, 50, 25, 128));
    // x = 2 is one past the last column, and a read outside the picture gives transparent black.
    EXPECT_EQ(loaded->getPixel(2, 0), Color4B(0, 0, 0, 0));
}

TEST_F(ImageTest, SavingPremultipliedDividesAlphaBackOut)
{
    Image* premultiplied = Image::create();
    // The first pixel tests the division and its rounding: 100 * 255 / 128 is about 199 in the
    // file, and 199 * 128 / 255 = 99.9 comes back as 100. The second has alpha 0, where there is
    // nothing to divide by.
    ASSERT_TRUE(premultiplied->initWithRawData({100, 50, 25, 128, 0, 0, 0, 0}, 2, 1, true));
    // Saved by absolute path here and by relative name further down; both must reach the same
    // directory.
    ASSERT_TRUE(premultiplied->saveToFile((dir_.path() / "p.png").string()));
    Image* loaded = Image::create();
    ASSERT_TRUE(loaded->initWithImageFile("p.png"));
    // Straight in the file, premultiplied again in memory: what went out comes back.
    EXPECT_EQ(loaded->getPixel(0, 0), Color4B(100, 50, 25, 128));
    EXPECT_EQ(loaded->getPixel(1, 0), Color4B(0, 0, 0, 0));

    // With false the alpha is left out of the file, so the pixel loads as opaque. The same image
    // object is loaded again and takes on the new content.
    ASSERT_TRUE(premultiplied->saveToFile("opaque.png", false));
    ASSERT_TRUE(loaded->initWithImageFile("opaque.png"));
    EXPECT_EQ(loaded->getPixel(0, 0).a, 255);
}

TEST_F(ImageTest, MissingOrDamagedFilesFailWithOneLineNamingThem)
{
    std::FILE* damaged = std::fopen((dir_.path() / "damaged.png").c_str(), "wb");
    ASSERT_NE(damaged, nullptr);
    // Begins like a PNG, so the failure has to come from what follows and not from an unknown
    // format.
    std::fputs("\x89PNG not really", damaged);
    std::fclose(damaged);
    for (const char* name : {"nowhere.png", "damaged.png"}) {
        SCOPED_TRACE(name);
        prismo::test::LogCapture log;
        Image* image = Image::create();
        EXPECT_FALSE(image->initWithImageFile(name));
        EXPECT_TRUE(image->isEmpty());
        // The count of all lines rules out a second message from a deeper layer; the next check
        // shows that the one line names the file.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count(name), 1);
    }
}

TEST_F(ImageTest, APictureDeclaringMoreThanTheLimitIsRefusedWithOneLineSayingSo)
{
    struct Case {
        std::uint32_t width, height;
        bool decoded;
    };
    // 4096 x 4096 is the limit; 5000 x 5000 decodes well, it is only too large.
    for (const Case& c : {Case{300, 200, true}, Case{5000, 5000, false}, Case{20000, 1000, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // The limit is 4096 * 4096 = 16777216 pixels. 5000 x 5000 has 25000000 and 20000 x 1000
        // has 20000000, so both are over it, the second as a long, low picture.
        const std::string png = prismo::test::blackPng(c.width, c.height);
        prismo::test::LogCapture log;
        Image* image = Image::create();
        EXPECT_EQ(image->initWithImageData(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()),
                  c.decoded);
        if (c.decoded) {
            EXPECT_EQ(image->getWidth(), 300);
            // The last pixel is opaque black, which differs from the transparent black returned
            // outside the picture.
            EXPECT_EQ(image->getPixel(299, 199), Color4B(0, 0, 0, 255));
            EXPECT_TRUE(log.lines().empty());
        } else {
            EXPECT_TRUE(image->isEmpty());
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.count(std::to_string(c.width) + " x " + std::to_string(c.height) + " pixels"), 1);
        }
    }
}

TEST_F(ImageTest, EachFormatWeReadDecodesAndOthersAreRefused)
{
    struct Case {
        const char* name;
        int width, height;
    };
    const Color4B orange(255, 128, 0, 255);
    // A GIF is refused however well made: its decoder cannot be trusted with a damaged one.
    for (const Case& c : {Case{"tiny.png", 3, 2}, Case{"tiny.jpg", 3, 2}, Case{"tiny.bmp", 2, 2},
                          Case{"declares_too_much.png", 0, 0}, Case{"tiny.gif", 0, 0}}) {
        SCOPED_TRACE(c.name);
        Image* image = Image::create();
        const bool decoded =
            image->initWithImageFile(std::string(PRISMO_TEST_FIXTURES "/pictures/") + c.name);
        // A width of 0 in the table marks a picture that must be refused; the same zeros are then
        // the size expected of the empty image.
        EXPECT_EQ(decoded, c.width > 0);
        EXPECT_EQ(image->getWidth(), c.width);
        EXPECT_EQ(image->getHeight(), c.height);
        if (!decoded) continue;
        // The far corner is read, so a decoder that mixes up rows or row length is more likely to
        // be noticed.
        const Color4B corner = image->getPixel(c.width - 1, c.height - 1);
        // The JPEG's colour is only near the one it was made with.
        EXPECT_NEAR(corner.r, orange.r, 6);
        EXPECT_NEAR(corner.g, orange.g, 6);
        EXPECT_NEAR(corner.b, orange.b, 6);
    }
    // SDL_image reads a portable pixmap too, but its size is not checked first; and it would
    // take the start of a JPEG followed by the text of an SVG for the SVG, of another size.
    const std::string pixmap = std::string("P6\n1 1\n255\n") + "\xFF\x80\x00";
    // (the JPEG's frame of 257 x 257 and all else free of zero bytes, which would hide the SVG)
    const std::string jpegThenSvg =
        "\xFF\xD8\xFF\xC0\x01\x0B\x08\x01\x01\x01\x01\x01\x01\x11\x01"
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64"/></svg>)";
    for (const std::string& data : {pixmap, jpegThenSvg}) {
        Image* image = Image::create();
        EXPECT_FALSE(
            image->initWithImageData(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
        EXPECT_TRUE(image->isEmpty());
    }
}

TEST_F(ImageTest, RawDataOfTheWrongSizeIsRefused)
{
    Image* image = Image::create();
    // 2 x 2 pixels of 4 bytes need 16, so this is one byte short.
    EXPECT_FALSE(image->initWithRawData(std::vector<std::uint8_t>(15), 2, 2, false));
    // No bytes do match 0 x 0, yet a picture without pixels is refused all the same.
    EXPECT_FALSE(image->initWithRawData({}, 0, 0, false));
    EXPECT_TRUE(image->isEmpty());
    // An empty image has nothing to write, so saving reports failure.
    EXPECT_FALSE(image->saveToFile("empty.png"));
}

TEST_F(ImageTest, FlipRowsReversesRows)
{
    std::vector<std::uint8_t> rgba = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    // One pixel wide and three high, so a row is 4 bytes. With an odd number of rows the middle
    // one stays where it is.
    Image::flipRows(rgba, 1, 3);
    EXPECT_EQ(rgba, (std::vector<std::uint8_t>{3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}));
}

}  // namespace
