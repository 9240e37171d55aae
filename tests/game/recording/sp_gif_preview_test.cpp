/*
 * Drives the preview sprite and its masked variant by stepping a test director, so what is shown
 * depends on the number of steps taken, six to a tenth of a second. The first two tests hand the
 * sprite a fixed list of render textures. The other two let the shared recorder fill the list, and
 * check that the preview follows it and that the masked variant puts itself into the scene. The
 * recorder is a single shared instance, so it is destroyed around each test and no frames pass
 * from one to the next.
 */
#include <gtest/gtest.h>

#include "engine/scene/clipping_node.h"
#include "engine/scene/scene.h"
#include "game/recording/sp_gif_masked_preview.h"
#include "game/recording/sp_gif_preview_sprite.h"
#include "game/recording/sp_gif_record_instance.h"
#include "tests/support/director_fixture.h"

namespace {

using Frames = SPGifPreviewSprite::Frames;

class SPGifPreviewTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        SPGifRecordInstance::destroyInstance();
        // Each texture is a separate object, which lets shown() tell the frames apart by texture
        // pointer although nothing is drawn into them.
        for (int i = 0; i < 3; ++i) frames.emplace_back(engine::RenderTexture::create(20, 30));
    }
    void TearDown() override
    {
        SPGifRecordInstance::destroyInstance();
        DirectorFixture::TearDown();
    }

    // Which of `frames` the preview shows now, or -1.
    int shown(const SPGifPreviewSprite* preview) const
    {
        // There is no frame sprite until the first interval has passed, and again after a restart.
        if (!preview->getFrameSprite()) return -1;
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (preview->getFrameSprite()->getTexture() == frames[i]->getTexture())
                return static_cast<int>(i);
        return -1;
    }

    Frames frames;
};

TEST_F(SPGifPreviewTest, ThreeFramesLoopAtTheCaptureRate)
{
    engine::RefPtr<SPGifPreviewSprite> preview = SPGifPreviewSprite::createWithSize(engine::Size(60.f, 90.f));
    scene()->addChild(preview.get());
    preview->setFrames(frames);
    step(5);
    EXPECT_EQ(shown(preview.get()), -1);  // the first frame shows after a tenth of a second
    std::vector<int> order;
    // The samples fall on steps 11, 17 and so on to 47, while the frames change on steps 6, 12 and
    // so on to 42. Seven changes over three frames end on index 0 again.
    for (int i = 0; i < 7; ++i) {
        step(6);
        order.push_back(shown(preview.get()));
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));

    engine::Sprite* frame = preview->getFrameSprite();
    EXPECT_TRUE(frame->isFlippedY());
    EXPECT_FLOAT_EQ(frame->getScale(), 3.f);  // to the preview's width
    EXPECT_EQ(frame->getPosition(), engine::Vec2(30.f, 45.f));
    // The preview itself is transparent; the picture comes from its one child, the frame sprite.
    EXPECT_EQ(preview->getOpacity(), 0);
    EXPECT_EQ(preview->getChildrenCount(), 1u);

    preview->stop_preview();
    // Thirty steps would be five more changes, from index 0 to index 2, so an unchanged 0 shows
    // that the loop has stopped.
    step(30);
    EXPECT_EQ(shown(preview.get()), 0);
}

TEST_F(SPGifPreviewTest, TheSameListAgainStartsOverWithoutTakingTheFramesAgain)
{
    engine::RefPtr<SPGifPreviewSprite> preview = SPGifPreviewSprite::createWithSize(engine::Size(20.f, 30.f));
    scene()->addChild(preview.get());
    preview->setFrames(frames);
    step(12);
    ASSERT_EQ(shown(preview.get()), 1);
    // Counted while the preview already holds the frames, so a second hold or a lost one would
    // change the numbers.
    std::vector<unsigned int> counts;
    for (const auto& frame : frames) counts.push_back(frame->getReferenceCount());

    preview->setFrames(frames);
    EXPECT_EQ(preview->getFrameIndex(), 0);
    EXPECT_EQ(preview->getFrameSprite(), nullptr);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i]->getReferenceCount(), counts[i]);
    step(6);
    EXPECT_EQ(shown(preview.get()), 0);

    // A different list lets the old frames go.
    preview->setFrames(Frames{frames[2]});
    // Frame 0 loses the preview's hold. Frame 2 is in both the old and the new list, and the
    // temporary list is gone by now, so its count is as before.
    EXPECT_EQ(frames[0]->getReferenceCount(), counts[0] - 1);
    EXPECT_EQ(frames[2]->getReferenceCount(), counts[2]);
}

TEST_F(SPGifPreviewTest, FollowingTheRecorderItRestartsWithTheLongerList)
{
    auto recorder = SPGifRecordInstance::getInstance();
    recorder->start(0.f);
    step(6);
    ASSERT_EQ(recorder->getTextures().size(), 1u);
    engine::RefPtr<SPGifPreviewSprite> preview = recorder->getPreviewSprite();
    ASSERT_TRUE(preview);
    preview->setAutoUpdateFrames(true);
    scene()->addChild(preview.get());
    EXPECT_EQ(preview->getFrames().size(), 1u);
    step(6);
    EXPECT_EQ(preview->getFrames().size(), 2u);
    EXPECT_EQ(preview->getFrameSprite()->getTexture(), recorder->getTextures()[0]->getTexture());
    step(30);
    EXPECT_EQ(preview->getFrames().size(), recorder->getTextures().size());

    // Without following, it keeps its own list.
    preview->setAutoUpdateFrames(false);
    // The recorder is still running here, so its own list goes on changing while the preview's
    // must not.
    const std::size_t held = preview->getFrames().size();
    step(30);
    EXPECT_EQ(preview->getFrames().size(), held);
}

TEST_F(SPGifPreviewTest, AMaskedPreviewShowsTheRecordingThroughAWindowOnTheScene)
{
    auto recorder = SPGifRecordInstance::getInstance();
    // Without frames: nothing to show, and nothing is put into the scene.
    const std::size_t before = scene()->getChildrenCount();
    engine::RefPtr<SPGifMaskedPreview> empty = SPGifMaskedPreview::createWithSize(
        engine::Size(162.f, 288.f), engine::Rect(-50.f, -60.f, 100.f, 120.f));
    EXPECT_EQ(empty->getPreview(), nullptr);
    EXPECT_EQ(empty->getClipper(), nullptr);
    EXPECT_EQ(scene()->getChildrenCount(), before);

    recorder->start(0.f);
    step(12);
    engine::RefPtr<SPGifMaskedPreview> masked = SPGifMaskedPreview::createWithSize(
        engine::Size(162.f, 288.f), engine::Rect(-50.f, -60.f, 100.f, 120.f));
    engine::ClippingNode* clipper = masked->getClipper();
    ASSERT_NE(clipper, nullptr);
    EXPECT_EQ(clipper->getParent(), scene());
    // The middle of the 540 x 960 scene. The stencil's offset of (-50, -60) is half its size,
    // which centres the window there: 220 to 320 across and 420 to 540 up.
    EXPECT_EQ(clipper->getPosition(), engine::Vec2(270.f, 480.f));
    EXPECT_FLOAT_EQ(clipper->getAlphaThreshold(), 0.05f);
    engine::Node* stencil = clipper->getStencil();
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(stencil->getContentSize(), engine::Size(100.f, 120.f));
    EXPECT_EQ(stencil->getPosition(), engine::Vec2(-50.f, -60.f));
    SPGifPreviewSprite* preview = masked->getPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getParent(), clipper);
    EXPECT_FLOAT_EQ(preview->getScale(), 2.f);  // 162 over the 81-point frames
    EXPECT_EQ(preview->getFrames().size(), 2u);
}

}  // namespace
