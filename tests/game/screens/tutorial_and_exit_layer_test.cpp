/*
 * Checks two small overlays: the tutorial, which fades in and is closed by its button, and the
 * quit question with its two answers. Both are only created and added to the scene, with no
 * separate call to start an enter animation. The buttons do nothing visible here beyond running
 * the lambdas that the tests bind to them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/screens/exit_layer.h"
#include "game/screens/tutorial_layer.h"
#include "game/ui/sp_button.h"
#include "tests/game/screens/overlay_fixture.h"

namespace {

using TutorialAndExitLayerTest = prismo::test::OverlayFixture;

}  // namespace

TEST_F(TutorialAndExitLayerTest, TheTutorialFadesItsPictureAndButtonInAndTheButtonClosesIt)
{
    TutorialLayer* layer = TutorialLayer::create();
    scene()->addChild(layer, 160);
    // Read before the first frame: the picture and the button start hidden, while the backdrop
    // already covers the game in full.
    EXPECT_EQ(0, layer->tutorialPicture->getOpacity());
    EXPECT_EQ(0, layer->gotItButton->getContentSprite()->getOpacity());
    EXPECT_EQ(255, layer->getBg()->getOpacity());
    // Eight frames are about 0.13 s, by which time the fade must be complete.
    step(8);
    EXPECT_EQ(255, layer->tutorialPicture->getOpacity());
    EXPECT_EQ(255, layer->gotItButton->getContentSprite()->getOpacity());

    int closed = 0;
    layer->gotItButton->setVoidTouchDownCallback([&] { ++closed; });
    tap(screenPoint(layer->gotItButton));
    EXPECT_EQ(1, closed);
    // The button stays clear of the picture.
    EXPECT_LT(layer->gotItButton->getBoundingBox().getMaxY(),
              layer->tutorialPicture->getBoundingBox().getMinY());
    // Its height is measured on the screen, not the container.
    EXPECT_NEAR(0.175f * 960.f, layer->gotItButton->getPositionY(), 0.01f);
}

TEST_F(TutorialAndExitLayerTest, TheQuitQuestionAsksAndItsTwoAnswersFireApart)
{
    ExitLayer* layer = ExitLayer::create();
    scene()->addChild(layer, 9999);
    EXPECT_EQ("QUIT THE GAME?", layer->questionLabel->getString());
    std::string fired;
    layer->yesButton->setVoidTouchDownCallback([&] { fired += "yes "; });
    layer->noButton->setVoidTouchDownCallback([&] { fired += "no "; });
    // No is tapped first, so the string would come out differently if the two callbacks were
    // swapped.
    tap(screenPoint(layer->noButton));
    tap(screenPoint(layer->yesButton));
    EXPECT_EQ("no yes ", fired);
    // 270 is the middle of the screen: yes stands to the left of it, no to the right.
    EXPECT_LT(screenPoint(layer->yesButton).x, 270.f);
    EXPECT_GT(screenPoint(layer->noButton).x, 270.f);
    EXPECT_GT(screenPoint(layer->questionLabel).y, screenPoint(layer->yesButton).y);
}
