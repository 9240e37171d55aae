/*
 * Checks the recorder's timing, its limits and its settings by stepping a test director and
 * counting the textures held. Recordings are started on the shared instance, because the start
 * calls of the static SPGifRecord take no frames, as one test below pins down; the settings still
 * go through SPGifRecord. Sixty steps make a second and a frame is due every six steps, which is
 * where the expected counts come from. The recorder and the file utilities are reset around each
 * test, and the writable path points to a temporary folder.
 */
#include "game/recording/sp_gif_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/io/file_utils.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/recording/sp_gif_preview_sprite.h"
#include "game/recording/sp_gif_record_instance.h"
#include "tests/support/director_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class SPGifRecordTest : public prismo::test::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        engine::FileUtils::destroyInstance();
        // Set on a fresh instance, so the path that save reports lies in this test's own folder.
        engine::FileUtils::getInstance().setWritablePath(dir.str());
        SPGifRecordInstance::destroyInstance();
    }
    void TearDown() override
    {
        SPGifRecordInstance::destroyInstance();
        DirectorFixture::TearDown();
        engine::FileUtils::destroyInstance();
    }

    std::shared_ptr<SPGifRecordInstance> recorder() const { return SPGifRecordInstance::getInstance(); }
    // Counts the frames held now, not all those taken; the two differ once the rolling window
    // drops old ones.
    std::size_t frames() const { return recorder()->getTextures().size(); }

    prismo::test::TempDir dir;
};

TEST_F(SPGifRecordTest, ARecordingTakesAFrameEveryTenthOfASecondAtFifteenPercentOfTheScenesSize)
{
    recorder()->start(0.f);
    EXPECT_TRUE(SPGifRecord::isRecording());
    step(5);
    EXPECT_EQ(frames(), 0u);
    step(1);
    EXPECT_EQ(frames(), 1u);
    step(54);  // one second in all
    EXPECT_EQ(frames(), 10u);
    // 15 % of the 540 x 960 scene.
    const auto& first = recorder()->getTextures().front();
    EXPECT_EQ(first->getPixelsWide(), 81);
    EXPECT_EQ(first->getPixelsHigh(), 144);
    EXPECT_TRUE(SPGifRecord::isPreviewAvailable());

    recorder()->stop(0.f);
    // Long enough for five more frames, had the recording gone on.
    step(30);
    EXPECT_FALSE(SPGifRecord::isRecording());
    EXPECT_EQ(frames(), 10u);  // kept until the next start
}

TEST_F(SPGifRecordTest, ASecondStartOnlySetsRolling)
{
    recorder()->start(0.f);
    step(30);
    ASSERT_EQ(frames(), 5u);
    // This copy holds a reference, so the texture stays alive and its address cannot be reused by
    // a newer one before the comparison below.
    const auto oldest = recorder()->getTextures().front();
    recorder()->start(0.f);
    EXPECT_TRUE(recorder()->isRolling());
    EXPECT_EQ(frames(), 5u);
    step(6);
    EXPECT_EQ(frames(), 6u);
    EXPECT_EQ(recorder()->getTextures().front(), oldest.get());

    // Once stopped, a start begins afresh.
    recorder()->stop(0.f);
    recorder()->start(0.f);
    EXPECT_EQ(frames(), 0u);
}

TEST_F(SPGifRecordTest, TheRollingWindowKeepsTheLastThreeSeconds)
{
    recorder()->start(0.f);
    std::size_t most = 0;
    // Six seconds offer 60 frames, twice what the window holds. Looking after every step also
    // catches a window that overshoots 30 for a moment.
    for (int frame = 0; frame < 360; ++frame) {
        step();
        most = std::max(most, frames());
    }
    EXPECT_EQ(most, 30u);
    EXPECT_EQ(frames(), 30u);

    // One second has room for ten frames, but a single new frame pushes out a single old one: 30 +
    // 1 - 1.
    SPGifRecord::setRecordDuration(1.f);
    step(6);
    EXPECT_EQ(frames(), 30u);  // one in, one out: the window is cut only as frames come
}

TEST_F(SPGifRecordTest, ResumedStretchesAddUpToSixSecondsAndEndByThemselves)
{
    // Each call adds two seconds until the cap of six, so the fourth adds nothing.
    const float expected[] = {2.f, 4.f, 6.f, 6.f};
    for (float total : expected) {
        recorder()->start_resume(2.f);
        EXPECT_FLOAT_EQ(recorder()->getResumeTotal(), total);
    }
    EXPECT_FLOAT_EQ(recorder()->getResumeTimeLeft(), 6.f);
    // A resumed stretch counts as neither rolling nor recording, although frames are taken during
    // it.
    EXPECT_FALSE(recorder()->isRolling());
    EXPECT_FALSE(recorder()->isRecording());

    step(360);  // six seconds
    const std::size_t taken = frames();
    EXPECT_GE(taken, 59u);  // not cut to a rolling window
    // Either count will do, since the sixtieth frame is due on the very step on which the time
    // runs out.
    EXPECT_LE(taken, 60u);
    EXPECT_FLOAT_EQ(recorder()->getResumeTimeLeft(), 0.f);
    step(60);
    EXPECT_EQ(frames(), taken);

    // Spent: nothing more until a clear.
    recorder()->start_resume(1.f);
    step(60);
    EXPECT_EQ(frames(), taken);
    // Clearing drops the frames and also the used-up total, so a new stretch is accepted again.
    recorder()->clear();
    EXPECT_EQ(frames(), 0u);
    recorder()->start_resume(1.f);
    step(60);
    EXPECT_GE(frames(), 9u);
}

TEST_F(SPGifRecordTest, AResumeIsRefusedWhileRecording)
{
    recorder()->start(0.f);
    recorder()->start_resume(2.f);
    // The refused call leaves no trace: no time is added and the recording keeps its rolling
    // window.
    EXPECT_FLOAT_EQ(recorder()->getResumeTotal(), 0.f);
    EXPECT_TRUE(recorder()->isRolling());
}

TEST_F(SPGifRecordTest, DelayedStartAndStop)
{
    recorder()->start(0.5f);
    // Half a second is 30 steps, so the change must come on the thirtieth and not before.
    step(29);
    EXPECT_FALSE(recorder()->isRecording());
    step(1);
    EXPECT_TRUE(recorder()->isRecording());
    recorder()->stop(0.5f);
    step(29);
    EXPECT_TRUE(recorder()->isRecording());
    // Asking again while the stop waits stops at once.
    recorder()->stop(0.5f);
    EXPECT_FALSE(recorder()->isRecording());
    const std::size_t taken = frames();
    step(60);
    EXPECT_EQ(frames(), taken);
}

TEST_F(SPGifRecordTest, SaveNamesTheShareFileOnlyWhenThereAreFrames)
{
    // Both start with values that the first save must overwrite, so a listener that is not called
    // fails the test. They are read right after save returns, so the call has to come before that.
    bool saved = true;
    std::string path = "unset";
    const auto listen = [&](bool ok, const std::string& where) {
        saved = ok;
        path = where;
    };
    SPGifRecord::save(listen);
    EXPECT_FALSE(saved);
    EXPECT_EQ(path, "");

    recorder()->start(0.f);
    step(6);
    SPGifRecord::save(listen);
    EXPECT_TRUE(saved);
    EXPECT_EQ(path, dir.str() + "gifshare_x.gif");
}

TEST_F(SPGifRecordTest, TheGamesFacadeNeverRecords)
{
    SPGifRecord::start(0.f);
    SPGifRecord::start_resume(2.f);
    // Two seconds, enough for some 20 frames if either start had taken effect.
    step(120);
    SPGifRecord::stop(0.f);
    EXPECT_FALSE(SPGifRecord::isRecording());
    EXPECT_FALSE(SPGifRecord::isPreviewAvailable());
    EXPECT_EQ(SPGifRecord::getPreviewSprite(), nullptr);
    EXPECT_TRUE(SPGifRecord::getFrames().empty());
    bool saved = true;
    SPGifRecord::save([&](bool ok, const std::string&) { saved = ok; });
    EXPECT_FALSE(saved);
}

TEST_F(SPGifRecordTest, ATargetThatLeftTheSceneGivesNoFrames)
{
    engine::Sprite* target = engine::Sprite::create();
    target->setTextureRect(engine::Rect(0.f, 0.f, 200.f, 100.f));
    scene()->addChild(target);
    SPGifRecord::setRecordTarget(target);
    recorder()->start(0.f);
    step(6);
    ASSERT_EQ(frames(), 1u);
    // The target's own size counts here, not the scene's: 15 % of 200 x 100.
    EXPECT_EQ(recorder()->getTextures().front()->getPixelsWide(), 30);
    EXPECT_EQ(recorder()->getTextures().front()->getPixelsHigh(), 15);
    target->removeFromParent();
    // The recorder has not been stopped; five frames fall due in this time and none is taken.
    step(30);
    EXPECT_EQ(frames(), 1u);
}

TEST_F(SPGifRecordTest, ARecordScreenSizeCapturesThatArea)
{
    SPGifRecord::setRecordScreenSize(engine::Size(200.f, 400.f));
    // The scale multiplies the usual 15 %, so 2 gives 0.3 and a height of 0.3 x 400 = 120.
    SPGifRecord::setRecordQuality_Scale(2.f);
    recorder()->start(0.f);
    step(6);
    ASSERT_EQ(frames(), 1u);
    EXPECT_EQ(recorder()->getTextures().front()->getPixelsWide(), 60);  // 0.3 x 200
    EXPECT_EQ(recorder()->getTextures().front()->getPixelsHigh(), 120);
}

TEST_F(SPGifRecordTest, ManualFramesComeOnlyWhenAsked)
{
    int asked = 0;
    engine::Node* driver = engine::Node::create();
    scene()->addChild(driver);
    SPGifRecord::setRecordManualScheduler(
        [&](float) {
            // Called every tenth of a second, ten times in the 60 steps below. Only the even calls
            // ask for a frame, which gives five.
            ++asked;
            if (asked % 2 == 0) SPGifRecord::schedule_record_manual();
        },
        "record", driver);
    recorder()->start(0.f);
    step(60);
    EXPECT_EQ(asked, 10);
    EXPECT_EQ(frames(), 5u);  // the recorder's own 0.1 s calls take nothing

    // Not recording: an explicit request takes nothing either.
    recorder()->stop(0.f);
    SPGifRecord::schedule_record_manual();
    EXPECT_EQ(frames(), 5u);

    // The callback refers to the local counter, so it must be unscheduled before this test
    // returns. This also takes the recorder out of manual mode.
    SPGifRecord::unsetRecordManualScheduler("record", driver);
    EXPECT_FALSE(driver->isScheduled("record"));
    EXPECT_FALSE(recorder()->isManual());
}

TEST_F(SPGifRecordTest, DebugOnStopShowsThePreviewInTheCornerOverABlackBacking)
{
    SPGifRecord::setRecordDebugOnStop(true);
    // Stopped before the first frame: there is nothing to show.
    recorder()->start(0.f);
    step(3);
    // Taken while recording; both stops below are measured against it.
    const std::size_t children = scene()->getChildrenCount();
    recorder()->stop(0.f);
    EXPECT_EQ(scene()->getChildrenCount(), children);

    recorder()->start(0.f);
    step(12);
    recorder()->stop(0.f);
    ASSERT_EQ(scene()->getChildrenCount(), children + 2);
    SPGifPreviewSprite* preview = nullptr;
    engine::Node* backing = nullptr;
    for (engine::Node* child : scene()->getChildren()) {
        if (auto* found = dynamic_cast<SPGifPreviewSprite*>(child)) preview = found;
        // The backing has no type of its own to look for, so its z order, one below the preview's,
        // identifies it.
        if (child->getLocalZOrder() == 998) backing = child;
    }
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(backing, nullptr);
    EXPECT_EQ(preview->getLocalZOrder(), 999);
    EXPECT_EQ(preview->getFrames().size(), 2u);
    // 81 x 144 in the top-left corner of the 540 x 960 scene.
    EXPECT_EQ(preview->getContentSize(), engine::Size(81.f, 144.f));
    // The position is the centre, so 0.55 of the size leaves a gap of 0.05 of it to the screen
    // edge: 44.55 - 40.5 = 4.05 points on the left.
    EXPECT_FLOAT_EQ(preview->getPositionX(), 81.f * 0.55f);
    EXPECT_FLOAT_EQ(preview->getPositionY(), 960.f - 144.f * 0.55f);
    EXPECT_EQ(backing->getPosition(), preview->getPosition());
    // Slightly larger than the preview around the same centre, so a thin rim shows on each side.
    EXPECT_FLOAT_EQ(backing->getScale(), 1.01f);
    EXPECT_EQ(backing->getContentSize(), preview->getContentSize());
}

}  // namespace
