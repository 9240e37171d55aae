/*
 * Drives the pause screen through entering, tapping and leaving, and counts frames at sixty a
 * second to check when things happen. Each test puts a fresh layer into the fixture's scene, binds
 * its own lambdas to the buttons where it needs them, and reads opacities and positions after a
 * set number of frames. The exit tests also follow what the main scene does on resume: it takes
 * the layer away from inside the exit callback, and it switches touch blocking off before the fade
 * starts.
 */
#include "game/screens/pause_layer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/ui/sp_button.h"
#include "tests/game/screens/overlay_fixture.h"

namespace {

class PauseLayerTest : public prismo::test::OverlayFixture {
protected:
    // Starts the enter animation but runs no frame, so a test can still see the state before the
    // first step. The scene owns the layer; the returned pointer is only borrowed.
    PauseLayer* open()
    {
        PauseLayer* layer = PauseLayer::create();
        scene()->addChild(layer, 110);
        layer->animateOnEnter();
        return layer;
    }
};

}  // namespace

// An eighth of a second is 7.5 frames. After 4 frames the fade is about half done, so the opacity
// lies strictly between the ends; after 9 it must have reached 255.
TEST_F(PauseLayerTest, EnterFadesTheButtonsTitleAndLineInOverAnEighthOfASecond)
{
    PauseLayer* layer = open();
    engine::Node* faded[] = {
        layer->resumeButton->getContentSprite(), layer->restartButton->getContentSprite(),
        layer->leaderboardsButton->getContentSprite(), layer->pauseTitle, layer->lineSprite};
    // Checked before any frame has run: the nodes must start hidden, or they would flash at full
    // strength for a moment.
    for (engine::Node* node : faded) EXPECT_EQ(0, node->getOpacity());
    // The backdrop is there at once.
    EXPECT_EQ(232, layer->getBg()->getOpacity());

    step(4);
    for (engine::Node* node : faded) {
        EXPECT_GT(node->getOpacity(), 0);
        EXPECT_LT(node->getOpacity(), 255);
    }
    step(5);
    for (engine::Node* node : faded) EXPECT_EQ(255, node->getOpacity());
}

TEST_F(PauseLayerTest, EachButtonFiresItsOwnCommand)
{
    PauseLayer* layer = open();
    step(10);
    std::string fired;
    layer->resumeButton->setVoidTouchDownCallback([&] { fired += "resume "; });
    layer->restartButton->setVoidTouchDownCallback([&] { fired += "restart "; });
    layer->leaderboardsButton->setVoidTouchDownCallback([&] { fired += "leaderboards "; });

    // The string keeps the order of the taps, so a button that fired twice, or fired its
    // neighbour's command, would show up in it.
    tap(screenPoint(layer->leaderboardsButton));
    tap(screenPoint(layer->restartButton));
    tap(screenPoint(layer->resumeButton));
    EXPECT_EQ("leaderboards restart resume ", fired);
    // From top to bottom, in the middle of the screen.
    EXPECT_GT(screenPoint(layer->pauseTitle).y, screenPoint(layer->lineSprite).y);
    EXPECT_GT(screenPoint(layer->lineSprite).y, screenPoint(layer->leaderboardsButton).y);
    EXPECT_GT(screenPoint(layer->leaderboardsButton).y, screenPoint(layer->restartButton).y);
    EXPECT_GT(screenPoint(layer->restartButton).y, screenPoint(layer->resumeButton).y);
    EXPECT_FLOAT_EQ(270.f, screenPoint(layer->resumeButton).x);
}

TEST_F(PauseLayerTest, ExitCallsBackThreeQuartersOfASecondLaterAndTheButtonsStopAtOnce)
{
    PauseLayer* layer = open();
    // Kept alive past its removal so the test can look at it afterwards.
    engine::RefPtr<PauseLayer> keep(layer);
    step(10);
    int resumed = 0;
    layer->resumeButton->setVoidTouchDownCallback([&] { ++resumed; });
    int calledBack = 0;
    int frame = 0;
    int calledAt = -1;
    // The main scene removes the screen from inside the callback.
    layer->animateOnExit([&] {
        ++calledBack;
        calledAt = frame;
        layer->removeFromParent();
    });
    // A second resume while it fades out changes nothing.
    layer->animateOnExit([&] { calledBack += 100; });

    // The tap takes the first two frames of the exit.
    tap(screenPoint(layer->resumeButton));
    EXPECT_EQ(0, resumed) << "a button that is fading out must not fire";

    engine::Sprite* backdrop = layer->getBg();
    // Starts at 3 because the tap above has used up frames 1 and 2. The counter therefore gives
    // the frames since the exit began.
    for (frame = 3; frame <= 60; ++frame) {
        step();
        // A quarter of a second is 15 frames, so at frame 14 the backdrop must still have its full
        // 232.
        if (frame == 14) {
            EXPECT_EQ(232, backdrop->getOpacity()) << "the backdrop waits a quarter of a second";
        }
        if (frame == 12) {
            EXPECT_EQ(0, layer->resumeButton->getContentSprite()->getOpacity());
            EXPECT_EQ(0, layer->pauseTitle->getOpacity());
        }
        if (frame == 27) {
            EXPECT_EQ(0, backdrop->getOpacity());
        }
        if (frame == 44) {
            EXPECT_EQ(0, calledBack) << "called back before 0.75 s";
        }
    }
    EXPECT_EQ(1, calledBack);
    // 0.75 s times 60 is 45 frames; one frame either way is allowed for rounding of the step.
    EXPECT_NEAR(45, calledAt, 1);
    EXPECT_EQ(nullptr, layer->getParent());
}

TEST_F(PauseLayerTest, TheTitleReadsPausedAndTakesTheTextTheMainSceneWrites)
{
    PauseLayer* layer = PauseLayer::create();
    scene()->addChild(layer, 110);
    EXPECT_EQ("PAUSED", layer->pauseTitle->getString());
    EXPECT_EQ(layer->pauseTitle, layer->getTitleLabel());
    const float widthPaused = layer->pauseTitle->getContentSize().width;

    // The text is changed before the enter animation, which must neither put the old title back
    // nor leave the label with its old width. The middle stays at 270, half of the 540 wide
    // screen.
    layer->pauseTitle->setString("RESUME?");
    layer->animateOnEnter();
    step(10);
    EXPECT_EQ("RESUME?", layer->pauseTitle->getString());
    EXPECT_EQ(255, layer->pauseTitle->getOpacity());
    EXPECT_NE(widthPaused, layer->pauseTitle->getContentSize().width);
    EXPECT_FLOAT_EQ(270.f, screenPoint(layer->pauseTitle).x);
}

TEST_F(PauseLayerTest, WhileItFadesOutWithBlockingOffTheGameBeneathTakesTouchesAgain)
{
    prismo::test::TouchBackstop beneath(scene());
    PauseLayer* layer = open();
    step(10);
    tap(engine::Vec2(20.f, 480.f));
    ASSERT_EQ(0, beneath.began());

    // The main scene's resume: blocking off, then the exit.
    layer->setTouchBlock(false);
    layer->animateOnExit([] {});
    tap(engine::Vec2(20.f, 480.f));
    EXPECT_EQ(1, beneath.began());
    // Where the buttons fade out, too.
    tap(screenPoint(layer->resumeButton));
    EXPECT_EQ(2, beneath.began());
}
