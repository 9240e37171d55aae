/*
 * Records a three-coloured scene and checks, at chosen points, the captured frame, the preview
 * sprite and the masked preview. Each test starts the shared recorder and steps the scene until
 * one frame exists; the preview tests then stop the recorder before asking for anything to show.
 * Image rows count from the top while pixelAt counts from the bottom, so the same spot has
 * different y values in the two.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/render/image.h"
#include "engine/scene/clipping_node.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/recording/sp_gif_masked_preview.h"
#include "game/recording/sp_gif_preview_sprite.h"
#include "game/recording/sp_gif_record.h"
#include "game/recording/sp_gif_record_instance.h"
#include "tests/support/gl_fixture.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using prismo::test::colorNear;
using prismo::test::plainRect;

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kGreen(0, 255, 0, 255);

// A 200 x 200 screen: green above, red below on the left, blue below on the right.
class SPGifRecordPixelTest : public prismo::test::GlFixture {
protected:
    engine::Size viewSize() const override { return engine::Size(200.f, 200.f); }
    void SetUp() override
    {
        GlFixture::SetUp();
        SPGifRecordInstance::destroyInstance();
        scene()->addChild(plainRect(0.f, 100.f, 200.f, 100.f, Color3B::GREEN));
        scene()->addChild(plainRect(0.f, 0.f, 100.f, 100.f, Color3B::RED));
        scene()->addChild(plainRect(100.f, 0.f, 100.f, 100.f, Color3B::BLUE));
    }
    void TearDown() override
    {
        // Destroyed while the base fixture is still up, the reverse of the order in SetUp.
        SPGifRecordInstance::destroyInstance();
        GlFixture::TearDown();
    }
};

TEST_F(SPGifRecordPixelTest, AFrameHoldsTheScenesPixelsAtFifteenPercentOfItsSize)
{
    SPGifRecordInstance::getInstance()->start(0.f);
    step(6);
    const auto images = SPGifRecord::getFrames();
    ASSERT_EQ(images.size(), 1u);
    const engine::Image& frame = *images.front();
    // 200 * 0.15 = 30. The colour borders then fall at 15, and the sampled pixels 4 and 25 lie
    // well away from them, so blending during the scaling should not reach them.
    ASSERT_EQ(frame.getWidth(), 30);
    ASSERT_EQ(frame.getHeight(), 30);
    // Rows from the top, the right way up.
    EXPECT_TRUE(colorNear(frame.getPixel(4, 4), kGreen));
    EXPECT_TRUE(colorNear(frame.getPixel(25, 4), kGreen));
    EXPECT_TRUE(colorNear(frame.getPixel(4, 25), kRed));
    EXPECT_TRUE(colorNear(frame.getPixel(25, 25), kBlue));
    // The scene on screen is untouched by the capture.
    EXPECT_TRUE(colorNear(pixelAt(150, 50), kBlue));
    EXPECT_TRUE(colorNear(pixelAt(50, 150), kGreen));
}

TEST_F(SPGifRecordPixelTest, ARecordPositionShiftsTheCapturedArea)
{
    // The upper half only: 200 x 100 from (0, 100).
    SPGifRecord::setRecordScreenSize(engine::Size(200.f, 100.f));
    SPGifRecord::setRecordPosition(engine::Vec2(0.f, 100.f));
    SPGifRecordInstance::getInstance()->start(0.f);
    step(6);
    const auto images = SPGifRecord::getFrames();
    ASSERT_EQ(images.size(), 1u);
    ASSERT_EQ(images.front()->getWidth(), 30);
    ASSERT_EQ(images.front()->getHeight(), 15);
    EXPECT_TRUE(colorNear(images.front()->getPixel(4, 2), kGreen));
    // Pixel (25, 12) lies about 83 points below the top of the area, near (170, 117) on screen:
    // green. Without the shift the lower half would be taken and this spot would be blue.
    EXPECT_TRUE(colorNear(images.front()->getPixel(25, 12), kGreen));
}

TEST_F(SPGifRecordPixelTest, ThePreviewShowsTheFrameTheRightWayUp)
{
    auto recorder = SPGifRecordInstance::getInstance();
    recorder->start(0.f);
    step(6);
    recorder->stop(0.f);
    // Shown twice as large as taken (60 x 60), its lower-left corner at (10, 10).
    SPGifPreviewSprite* preview = recorder->getPreviewSprite();
    ASSERT_NE(preview, nullptr);
    preview->setScale(2.f);
    preview->setPosition(40.f, 40.f);
    scene()->addChild(preview, 10);
    step(7);
    ASSERT_NE(preview->getFrameSprite(), nullptr);
    // Screen (20, 60) is 5 frame pixels from the left and 25 from the bottom, in the green part.
    // The scene behind it is red, so green here comes from the preview; an upside-down frame would
    // give red.
    EXPECT_TRUE(colorNear(pixelAt(20, 60), kGreen, 8));
    EXPECT_TRUE(colorNear(pixelAt(20, 20), kRed, 8));
    EXPECT_TRUE(colorNear(pixelAt(60, 20), kBlue, 8));
    // Around it, the scene.
    EXPECT_TRUE(colorNear(pixelAt(90, 90), kRed));
}

TEST_F(SPGifRecordPixelTest, AMaskedPreviewShowsTheRecordingThroughItsWindowAndTheSceneAround)
{
    auto recorder = SPGifRecordInstance::getInstance();
    recorder->start(0.f);
    step(6);
    recorder->stop(0.f);
    // The scene has changed since: white wherever the recording is not let through.
    scene()->addChild(plainRect(0.f, 0.f, 200.f, 200.f, Color3B::WHITE), 5);
    // The whole recording as large as the screen, seen through an 80-point window in the middle.
    engine::RefPtr<SPGifMaskedPreview> masked =
        SPGifMaskedPreview::createWithSize(engine::Size(200.f, 200.f), engine::Rect(0.f, 0.f, 80.f, 80.f));
    ASSERT_NE(masked->getClipper(), nullptr);
    // Above the white cover at 5, which would otherwise hide the recording.
    masked->getClipper()->setLocalZOrder(10);
    step(7);
    ASSERT_NE(masked->getPreview()->getFrameSprite(), nullptr);
    keepScreenshot("masked_preview.png");
    EXPECT_TRUE(colorNear(pixelAt(80, 120), kGreen, 8));
    EXPECT_TRUE(colorNear(pixelAt(80, 80), kRed, 8));
    EXPECT_TRUE(colorNear(pixelAt(120, 80), kBlue, 8));
    const Color4B white(255, 255, 255, 255);
    // The window covers 60 to 140 both ways, so these points lie outside it by 10 or more. The
    // recording spans the whole screen, so a mask that failed to clip would show its colours here
    // instead of white.
    for (const auto& [x, y] : {std::pair{50, 100}, {150, 100}, {100, 50}, {100, 150}, {20, 20}})
        EXPECT_TRUE(colorNear(pixelAt(x, y), white)) << x << "," << y;
}

}  // namespace
