/*
 * Draws nodes into an off-screen picture and checks what comes back as an image, as a saved PNG
 * and as a node on screen. Drawing is recorded between a begin call and end(), and newImage() can
 * then be asked for the pixels without a step, while a save only lands when a step runs the
 * renderer. The pixel fixture reads real colours. The other fixture has no pixels to read, so it
 * checks what is refused, logged and kept alive.
 */
#include "engine/scene/render_texture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/director_fixture.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::RenderTexture;
using engine::Sprite;
using engine::Vec2;
using prismo::test::colorNear;
using prismo::test::plainRect;

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kBlack(0, 0, 0, 255);

class RenderTexturePixelTest : public prismo::test::GlFixture {
protected:
    // 32 x 16 points: blue, with its upper half red.
    RenderTexture* redOverBlue()
    {
        RenderTexture* texture = RenderTexture::create(32, 16);
        // ASSERT_NE returns from a void function, so a helper that returns a value has to use
        // EXPECT_NE.
        EXPECT_NE(texture, nullptr);
        texture->beginWithClear(0.f, 0.f, 1.f, 1.f);
        // Points count up from the bottom, so y 8 to 16 is the upper half of the 16-point picture.
        texture->visitNode(plainRect(0.f, 8.f, 32.f, 8.f, Color3B::RED));
        texture->end();
        return texture;
    }
};

TEST_F(RenderTexturePixelTest, SavedPngReadsBackWithTheSamePixelsRightWayUp)
{
    // Held: the frame's pool would free it at the end of the step.
    engine::RefPtr<RenderTexture> texture = redOverBlue();
    // Both are captured by reference and written during step(), so they have to outlive the save
    // call itself.
    std::string savedPath;
    int calls = 0;
    ASSERT_TRUE(texture->saveToFile("snapshot.png", true, [&](RenderTexture* saved, const std::string& path) {
        EXPECT_EQ(saved, texture.get());
        savedPath = path;
        ++calls;
    }));
    EXPECT_EQ(calls, 0);  // nothing lands before the renderer runs
    step();
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(savedPath, writableDir().str() + "snapshot.png");
    ASSERT_TRUE(std::filesystem::exists(savedPath));

    engine::Image* file = engine::Image::create();
    ASSERT_TRUE(file->initWithImageFile(savedPath));
    ASSERT_EQ(file->getWidth(), 32);
    ASSERT_EQ(file->getHeight(), 16);
    // Image rows count down from the top: red fills rows 0 to 7 and blue rows 8 to 15. The probes
    // at rows 7 and 8 pin the border exactly, and an upside-down file would swap the colours.
    EXPECT_EQ(file->getPixel(0, 0), kRed);
    EXPECT_EQ(file->getPixel(31, 7), kRed);
    EXPECT_EQ(file->getPixel(0, 8), kBlue);
    EXPECT_EQ(file->getPixel(31, 15), kBlue);

    engine::RefPtr<engine::Image> image = texture->newImage();
    ASSERT_TRUE(image);
    // The PNG must return the same bytes as a direct read, so neither path may flip or convert on
    // its own.
    EXPECT_EQ(image->getData(), file->getData());
    // With false the bottom row stays first, so the same corner is blue.
    engine::RefPtr<engine::Image> glOrder = texture->newImage(false);
    ASSERT_TRUE(glOrder);
    EXPECT_EQ(glOrder->getPixel(0, 0), kBlue);
}

TEST_F(RenderTexturePixelTest, AsANodeItShowsItsPictureRightWayUpAtTheContentScale)
{
    // Set before the picture is made, because its pixel size follows from the scale: 32 points x 2
    // = 64 pixels.
    director()->setContentScaleFactor(2.f);
    engine::RefPtr<RenderTexture> texture = redOverBlue();
    EXPECT_EQ(texture->getPixelsWide(), 64);
    EXPECT_EQ(texture->getContentSize(), engine::Size(32.f, 16.f));
    texture->setPosition(64.f, 64.f);
    scene()->addChild(texture.get());
    step();
    // Centred on (64, 64), the picture spans y 56 to 72. So 68 falls in the red half, 60 in the
    // blue, and 80 above it on the bare backdrop.
    EXPECT_TRUE(colorNear(pixelAt(64, 68), kRed));
    EXPECT_TRUE(colorNear(pixelAt(64, 60), kBlue));
    EXPECT_TRUE(colorNear(pixelAt(64, 80), kBlack));
    // Read back at twice the points.
    engine::RefPtr<engine::Image> image = texture->newImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getHeight(), 32);
    // Of the 32 rows the upper 16 are red, so row 2 is red and row 30 blue.
    EXPECT_EQ(image->getPixel(10, 2), kRed);
    EXPECT_EQ(image->getPixel(10, 30), kBlue);
}

TEST_F(RenderTexturePixelTest, KeptMatrixWithAVirtualViewportCapturesPartOfTheScreensWorld)
{
    // A red square in the middle of the 128-point world.
    engine::Node* world = engine::Node::create();
    world->addChild(plainRect(48.f, 48.f, 32.f, 32.f, Color3B::RED));
    RenderTexture* texture = RenderTexture::create(64, 64);
    ASSERT_NE(texture, nullptr);
    // The matrix and viewport settings come before beginWithClear(), so that they are in place
    // when the drawing is recorded.
    texture->setKeepMatrix(true);
    // The screen is 128 pixels showing 128 points; the picture starts at (32, 32) of it.
    texture->setVirtualViewport(Vec2(32.f, 32.f), engine::Rect(0.f, 0.f, 128.f, 128.f),
                                engine::Rect(0.f, 0.f, 128.f, 128.f));
    texture->beginWithClear(0.f, 0.f, 0.f, 0.f);
    texture->visitNode(world);
    texture->end();
    engine::RefPtr<engine::Image> image = texture->newImage();
    ASSERT_TRUE(image);
    // The square spans 48 to 80 in the world, which less the offset of 32 is 16 to 48 in the
    // picture. 32 and 20 fall inside, 10 and 54 outside. The span is symmetric, so row order does
    // not matter here.
    EXPECT_EQ(image->getPixel(32, 32), kRed);
    EXPECT_EQ(image->getPixel(20, 20), kRed);
    EXPECT_EQ(image->getPixel(10, 10), Color4B(0, 0, 0, 0));
    EXPECT_EQ(image->getPixel(54, 54), Color4B(0, 0, 0, 0));
}

TEST_F(RenderTexturePixelTest, ANodeDrawnIntoItIsBackInPlaceOnScreenNextFrame)
{
    engine::Node* parent = engine::Node::create();
    parent->setPosition(50.f, 50.f);
    Sprite* child = plainRect(10.f, 10.f, 20.f, 20.f, Color3B::RED);
    parent->addChild(child);
    scene()->addChild(parent);
    step();
    // Parent at 50 plus child at 10 puts the square at 60 to 80 on screen.
    ASSERT_TRUE(colorNear(pixelAt(65, 65), kRed));
    engine::RefPtr<RenderTexture> texture = RenderTexture::create(64, 64);
    texture->begin();
    // Visited without its parent, the child lands at its own position, 10 to 30 in the picture.
    texture->visitNode(child);
    texture->end();
    step();
    EXPECT_TRUE(colorNear(pixelAt(65, 65), kRed));
    // This is where the child would show if the transform from the off-screen visit stuck to it.
    EXPECT_TRUE(colorNear(pixelAt(15, 15), kBlack));
    engine::RefPtr<engine::Image> image = texture->newImage();
    ASSERT_TRUE(image);
    // Row 0 is the top, so a height of 15 points is row 63 - 15 = 48.
    EXPECT_EQ(image->getPixel(15, 63 - 15), kRed);
}

TEST_F(RenderTexturePixelTest, ALabelDrawnIntoItSavesAsAPicture)
{
    RenderTexture* texture = RenderTexture::create(96, 48);
    texture->beginWithClear(1.f, 1.f, 1.f, 1.f);
    engine::Label* label =
        engine::Label::createWithTTF("42", PRISMO_TEST_COMFORTAA_DIR "/Comfortaa-Bold.ttf", 32.f);
    label->setColor(Color3B(224, 222, 51));
    label->setPosition(48.f, 24.f);
    texture->visitNode(label);
    texture->end();
    engine::RefPtr<engine::Image> image = texture->newImage();
    ASSERT_TRUE(image);
    int inked = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 96; ++x) inked += image->getPixel(x, y).b < 128;
    EXPECT_GT(inked, 50);
    EXPECT_EQ(image->getPixel(2, 2), Color4B(255, 255, 255, 255));
}

class RenderTextureTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        engine::FileUtils::getInstance().setWritablePath(dir_.str());
    }
    void TearDown() override
    {
        // The FileUtils instance goes last, so the next test does not inherit a writable path into
        // this test's directory.
        DirectorFixture::TearDown();
        engine::FileUtils::destroyInstance();
    }
    prismo::test::TempDir dir_;
};

TEST_F(RenderTextureTest, WithoutPixelsSavingLogsOneLineAndSkipsTheCallback)
{
    engine::RefPtr<RenderTexture> texture = RenderTexture::create(16, 16);
    ASSERT_TRUE(texture);
    texture->beginWithClear(0.f, 0.f, 0.f, 1.f);
    texture->end();
    bool called = false;
    prismo::test::LogCapture log;
    ASSERT_TRUE(texture->saveToFile("snapshot.png", true,
                                    [&](RenderTexture*, const std::string&) { called = true; }));
    // An empty name is refused at once, whereas the save above is accepted and only fails when the
    // step runs it.
    EXPECT_FALSE(texture->saveToFile("", true));
    step();
    EXPECT_FALSE(called);
    EXPECT_EQ(log.count("snapshot.png"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "snapshot.png"));
    EXPECT_FALSE(texture->newImage());
}

TEST_F(RenderTextureTest, StaysAliveUntilItsQueuedDrawingIsDone)
{
    {
        engine::RefPtr<RenderTexture> texture = RenderTexture::create(16, 16);
        texture->beginWithClear(0.f, 0.f, 0.f, 1.f);
        texture->visitNode(plainRect(0.f, 0.f, 4.f, 4.f, Color3B::RED));
        texture->end();
    }
    // The local reference is already gone here, while the drawing still waits in the queue.
    step();  // the pool and the queue let it go; nothing may touch a freed target
    step();
    // Stats cover the latest frame alone: the second step has nothing left to draw, so it counts 0
    // calls.
    EXPECT_EQ(director()->getRenderer()->getFrameStats().drawCalls, 0u);
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
}

}  // namespace
