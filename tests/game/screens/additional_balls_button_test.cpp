/*
 * Checks when the button for extra balls appears, by switching the network and the video state of
 * a fake host and letting time run. The button looks at these once on joining the scene and then
 * keeps asking the host until it is shown, its updates are disabled or it leaves the scene.
 * Whether a test sets the state before or after adding the button therefore decides which path it
 * takes. The host's recorded calls reveal whether the asking has stopped.
 */
#include "game/screens/additional_balls_button.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/game/screens/screen_fixture.h"

using engine::Vec2;

namespace {

class AdditionalBallsButtonTest : public prismo::test::ScreenFixture {
protected:
    AdditionalBallsButton* addButton()
    {
        AdditionalBallsButton* button = AdditionalBallsButton::createWithSize(engine::Size(108.f, 108.f));
        button->setPosition(270.f, 400.f);
        button->setVoidTouchDownCallback([this] { ++fired; });
        scene()->addChild(button);
        return button;
    }

    bool showsPicture(AdditionalBallsButton* button, const char* name) const
    {
        // Compares texture objects, which relies on the cache returning the same one for the same
        // name.
        return button->getImage()->getTexture() == engine::TextureCache::getInstance().addImage(name);
    }

    // How many times the button asked the host whether a video is ready.
    int videoQuestions() const
    {
        int count = 0;
        for (const auto& call : host->calls) count += call.name == "isHeyzapAvailable";
        return count;
    }

    int fired = 0;
};

}  // namespace

TEST_F(AdditionalBallsButtonTest, WithoutANetworkItStaysHiddenWhateverTheVideos)
{
    setNetwork(false);
    setVideoReady(true);
    AdditionalBallsButton* button = addButton();
    EXPECT_EQ(button->getAmountLabel()->getString(), "+10");
    run(3.f);
    EXPECT_EQ(button->getState(), AdditionalBallsButton::STATE_HIDDEN);
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(showsPicture(button, "button_add_disabled.png"));
    prismo::test::TouchBackstop behind(scene());
    tap(button->getPosition());
    EXPECT_EQ(fired, 0);
    // The touch reaches the node behind, so a hidden button does not swallow it.
    EXPECT_EQ(behind.began(), 1);
}

TEST_F(AdditionalBallsButtonTest, AVideoThatBecomesReadyShowsItWithinHalfASecondOnce)
{
    AdditionalBallsButton* button = addButton();
    run(1.f);
    EXPECT_FALSE(button->isVisible());

    setVideoReady(true);
    run(0.5f);
    EXPECT_EQ(button->getState(), AdditionalBallsButton::STATE_SHOWN);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isActive());
    EXPECT_TRUE(showsPicture(button, "button_add.png"));

    // Shown once: no more questions, and the pulse keeps going around the rest scale.
    const int asked = videoQuestions();
    // The scale at which the picture is as wide as the content sprite; the pulse swings between
    // this and 1.08 times it.
    const float rest =
        button->getContentSprite()->getContentSize().width / button->getImage()->getContentSize().width;
    float largest = 0.f, smallest = 10.f;
    for (int frame = 0; frame < 180; ++frame) {
        step();
        largest = std::max(largest, button->getImage()->getScale());
        // The first 61 frames are left out, so a smaller scale while the button appears does not
        // count as part of the pulse.
        if (frame > 60) smallest = std::min(smallest, button->getImage()->getScale());
    }
    EXPECT_EQ(videoQuestions(), asked);
    EXPECT_NEAR(largest, 1.08f * rest, 0.01f * rest);
    EXPECT_NEAR(smallest, rest, 0.01f * rest);

    tap(button->getPosition());
    EXPECT_EQ(fired, 1);
}

TEST_F(AdditionalBallsButtonTest, AfterDisableUpdateItKeepsItsState)
{
    AdditionalBallsButton* hidden = addButton();
    hidden->disable_update();
    setVideoReady(true);
    run(2.f);
    EXPECT_EQ(hidden->getState(), AdditionalBallsButton::STATE_HIDDEN);
    EXPECT_FALSE(hidden->isVisible());

    AdditionalBallsButton* shown = addButton();
    EXPECT_TRUE(shown->isVisible());  // a ready video shows it at once
    shown->disable_update();
    // Losing both would keep a new button hidden, but this one no longer looks.
    setVideoReady(false);
    setNetwork(false);
    run(2.f);
    EXPECT_EQ(shown->getState(), AdditionalBallsButton::STATE_SHOWN);
    EXPECT_TRUE(shown->isVisible());
}

TEST_F(AdditionalBallsButtonTest, TheCheckStopsWhenTheButtonLeavesTheScene)
{
    AdditionalBallsButton* button = addButton();
    // Removal drops the scene's reference, so without this one the button could be destroyed
    // before it is added again. The release at the end balances it.
    button->retain();
    run(1.f);
    button->removeFromParent();
    const int asked = videoQuestions();
    setVideoReady(true);
    run(1.f);
    scene()->addChild(button);
    run(1.f);
    // Coming back into the scene does not restart the check, so the button stays hidden although a
    // video is ready.
    EXPECT_EQ(videoQuestions(), asked);
    EXPECT_FALSE(button->isVisible());
    button->release();
}
