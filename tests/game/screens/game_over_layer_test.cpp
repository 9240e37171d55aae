/*
 * Opens the game-over screen and checks its random middle button, its labels, its fade-in and the
 * staggered entrance of its buttons. The fixture's helper creates the layer, adds it to the scene
 * and starts the entrance; the tests then step frames and read the layer's nodes. The final score
 * is passed in, while the best comes from the score stored in Game, so a test that cares about the
 * best stores it before opening. The random generator likewise has to be seeded before opening.
 */
#include "game/screens/game_over_layer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/base/random.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/game.h"
#include "game/ui/sp_button.h"
#include "tests/game/screens/overlay_fixture.h"

namespace {

class GameOverLayerTest : public prismo::test::OverlayFixture {
protected:
    // Returns without stepping a frame, so the caller sees the layer as the entrance call leaves
    // it, with texts transparent and buttons at scale zero. A test that opens several layers
    // removes each before the next.
    GameOverLayer* open(int score)
    {
        GameOverLayer* layer = GameOverLayer::create();
        scene()->addChild(layer, 2);
        layer->animateOnEnter(GameOverInfo{score, Game::getScore(0)});
        return layer;
    }
};

}  // namespace

TEST_F(GameOverLayerTest, ExactlyOneMiddleButtonShowsEachAboutAThirdOfTheTimeAndTheSeedReplaysIt)
{
    constexpr int kOpenings = 300;
    std::array<int, 3> shown{};  // rate, Facebook, Instagram
    std::array<int, kOpenings> picked{};
    for (int opening = 0; opening < kOpenings; ++opening) {
        // Each opening has its own fixed seed, 1000 to 1299, so the counts below come out the same
        // on every run.
        engine::random::seed(static_cast<std::uint32_t>(1000 + opening));
        GameOverLayer* layer = open(10);
        const std::array<bool, 3> visible{layer->rateButton->isVisible(), layer->facebookButton->isVisible(),
                                          layer->instagramButton->isVisible()};
        // The bools add up as integers, so a sum of 1 rules out both no button and two at once. It
        // is an ASSERT because the tally below relies on exactly one match.
        ASSERT_EQ(1, visible[0] + visible[1] + visible[2]) << "opening " << opening;
        for (int i = 0; i < 3; ++i) {
            if (visible[static_cast<std::size_t>(i)]) {
                ++shown[static_cast<std::size_t>(i)];
                picked[static_cast<std::size_t>(opening)] = i;
            }
        }
        layer->removeFromParent();
    }
    // 300 openings over three buttons average 100 each. The standard deviation is about 8, so the
    // accepted 71 to 129 leaves more than three deviations on either side.
    for (int count : shown) {
        EXPECT_GT(count, 70);
        EXPECT_LT(count, 130);
    }

    // The same seed shows the same button again.
    for (int opening : {0, 17, 123}) {
        // Opening 17, for example, uses seed 1017 again and must show the button noted in
        // picked[17].
        engine::random::seed(static_cast<std::uint32_t>(1000 + opening));
        GameOverLayer* layer = open(10);
        const std::array<bool, 3> visible{layer->rateButton->isVisible(), layer->facebookButton->isVisible(),
                                          layer->instagramButton->isVisible()};
        EXPECT_TRUE(visible[static_cast<std::size_t>(picked[static_cast<std::size_t>(opening)])]);
        layer->removeFromParent();
    }
}

TEST_F(GameOverLayerTest, ATapOnTheMiddleReachesOnlyTheButtonShown)
{
    GameOverLayer* layer = open(10);
    // The buttons start at scale zero, so the entrance has to finish before a tap can land on one.
    step(60);
    std::string fired;
    // The callbacks append rather than assign: if two buttons answered one tap, the string would
    // hold both names and the comparison would fail.
    layer->rateButton->setVoidTouchDownCallback([&] { fired += "rate "; });
    layer->facebookButton->setVoidTouchDownCallback([&] { fired += "facebook "; });
    layer->instagramButton->setVoidTouchDownCallback([&] { fired += "instagram "; });
    // The rate button's place serves as the target even when that button is hidden, since
    // whichever middle button is shown must answer there.
    tap(screenPoint(layer->rateButton));

    const std::string expected = layer->rateButton->isVisible()       ? "rate "
                                 : layer->facebookButton->isVisible() ? "facebook "
                                                                      : "instagram ";
    EXPECT_EQ(expected, fired);
}

TEST_F(GameOverLayerTest, LabelsShowTheFinalScoreAndTheStoredBest)
{
    struct Case {
        int storedBest;
        int score;
        const char* best;
    };
    // The main scene stores a new best before it opens the screen.
    const Case cases[] = {{150, 150, "BEST: 150"}, {400, 37, "BEST: 400"}, {0, 0, "BEST: 0"}};
    for (const Case& c : cases) {
        // Slot 0 is the one open() reads back. The last case also depends on a lower value
        // replacing the 400 left by the case before it.
        Game::setScore(c.storedBest, 0);
        GameOverLayer* layer = open(c.score);
        EXPECT_EQ(std::to_string(c.score), layer->scoreLabel->getString());
        EXPECT_EQ(c.best, layer->bestLabel->getString());
        EXPECT_EQ("SCORE", layer->scoreCaption->getString());
        EXPECT_EQ(c.score, layer->getFinalScore());
        layer->removeFromParent();
    }
}

TEST_F(GameOverLayerTest, TextAndBallsFadeInWhileTheBallsPlayIdle)
{
    GameOverLayer* layer = open(5);
    ASSERT_TRUE(layer->skeleton->isLoaded());
    const engine::TrackEntry* track = layer->skeleton->getCurrent(0);
    ASSERT_NE(nullptr, track);
    ASSERT_NE(nullptr, track->animation);
    EXPECT_EQ("idle", track->animation->getName());
    EXPECT_TRUE(track->loop);
    // No frame has passed yet, so these values are where the fades start.
    EXPECT_EQ(0, layer->scoreLabel->getOpacity());
    EXPECT_EQ(0, layer->getBg()->getOpacity());

    // Three frames are 0.05 s, which must fall inside the fade.
    step(3);
    EXPECT_GT(layer->scoreLabel->getOpacity(), 0);
    EXPECT_LT(layer->scoreLabel->getOpacity(), 255);
    // Thirteen frames in all, about 0.22 s, must complete the fades. The backdrop ends at 153,
    // which is 0.6 of 255, while the texts and balls reach 255.
    step(10);
    for (engine::Node* node :
         {static_cast<engine::Node*>(layer->scoreLabel), static_cast<engine::Node*>(layer->bestLabel),
          static_cast<engine::Node*>(layer->scoreCaption), static_cast<engine::Node*>(layer->skeleton)}) {
        EXPECT_EQ(255, node->getOpacity());
    }
    // The field stays visible through the darkening.
    EXPECT_EQ(153, layer->getBg()->getOpacity());
    // Half the container wide.
    EXPECT_NEAR(0.5f * layer->getContainer()->getContentSize().width,
                layer->skeleton->getBoundingBox().size.width * layer->skeleton->getScale(), 1.f);
}

TEST_F(GameOverLayerTest, ButtonsPopInOneAfterAnotherWithPlayLast)
{
    GameOverLayer* layer = open(5);
    // The generator is not seeded here, so the test takes whichever middle button came up.
    SPButton* middle = layer->rateButton->isVisible()       ? layer->rateButton
                       : layer->facebookButton->isVisible() ? layer->facebookButton
                                                            : layer->instagramButton;
    const std::array<SPButton*, 4> order{layer->leaderboardsButton, middle, layer->shareButton,
                                         layer->playButton};
    std::array<float, 4> rest{};
    // Every button's rest size is a fraction of the container's width.
    const float cw = layer->getContainer()->getContentSize().width;
    const std::array<float, 4> widths{0.15f, 0.15f, 0.15f, 0.265f};
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The rest scale is the wanted width divided by the unscaled width. In a container 540
        // wide the play button should be 143.1 wide, so a picture 200 wide would rest at 0.7155.
        rest[i] = widths[i] * cw / order[i]->getContentSize().width;
        EXPECT_EQ(0.f, order[i]->getScale()) << i;
    }

    // Each starts 0.1 s after the one before and takes 0.35 s to settle.
    std::array<int, 4> startFrame{-1, -1, -1, -1};
    std::array<int, 4> restFrame{-1, -1, -1, -1};
    for (int frame = 1; frame <= 60; ++frame) {
        step();
        for (std::size_t i = 0; i < order.size(); ++i) {
            const float scale = order[i]->getScale();
            if (startFrame[i] < 0 && scale != 0.f) startFrame[i] = frame;
            // Matching the rest scale is not enough, because a pop that overshoots passes through
            // that value on its way. The button counts as settled only once its actions have ended
            // too.
            if (restFrame[i] < 0 && startFrame[i] > 0 && std::abs(scale - rest[i]) < 1e-5f &&
                order[i]->getNumberOfRunningActions() == 0)
                restFrame[i] = frame;
        }
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        ASSERT_GT(startFrame[i], 0) << i;
        ASSERT_GT(restFrame[i], 0) << i;
        // Frames of 1/60 s: a start 0.1 s later is 6 frames later, give or take one.
        EXPECT_NEAR(startFrame[0] + 6 * static_cast<int>(i), startFrame[i], 1) << i;
        EXPECT_NEAR(restFrame[0] + 6 * static_cast<int>(i), restFrame[i], 1) << i;
    }
    // The play button settles 0.3 s after the first and 0.65 s after the screen opened.
    EXPECT_NEAR(18, restFrame[3] - restFrame[0], 1);
    // The fourth button starts 18 frames in and takes 0.35 s, or 21 frames, which gives 39.
    EXPECT_NEAR(39, restFrame[3], 1);
}
