/*
 * Builds the whole game-over screen in one pass once the final score is known. The steps depend on
 * their order: the six buttons are created and scaled, two of the three that share the middle spot
 * are hidden, and only then does the pop-in read which one is visible and what scale each has to
 * return to. Buttons are children of the container and placed in fractions of it, while the labels
 * and the skeleton belong to the layer and use its full size. The button pointers are null until
 * animateOnEnter() has run, so actions can be bound only after it.
 */
#include "game/screens/game_over_layer.h"

#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/game.h"
#include "game/app/space_director.h"
#include "game/screens/overlay_layout.h"
#include "game/ui/sp_button.h"

namespace {

constexpr std::uint8_t kBackdropOpacity = 153;
constexpr float kBackdropFade = 0.1f;
constexpr float kTextFade = 0.15f;
constexpr float kPopInterval = 0.1f;
constexpr float kPopDuration = 0.35f;
constexpr float kPopPeriod = 1.5f;
constexpr float kSmallButtonWidth = 0.15f;
constexpr int kSkeletonZOrder = 99;

const engine::Color3B kBestColor(254, 221, 51);

}  // namespace

GameOverLayer* GameOverLayer::create()
{
    auto* layer = new GameOverLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void GameOverLayer::animateOnEnter(const GameOverInfo& info)
{
    // Stored first, because addLabels() takes the score text from this field.
    finalScore = info.score;

    engine::Sprite* backdrop = getBg();
    backdrop->setColor(engine::Color3B::BLACK);
    backdrop->setOpacity(0);
    backdrop->runAction(engine::FadeTo::create(kBackdropFade, kBackdropOpacity));

    playButton = addButton("gameover/play.png", 0.265f, 0.5f, 0.275f);
    leaderboardsButton = addButton("gameover/leaderboards.png", kSmallButtonWidth, 0.265f, 0.45f);
    rateButton = addButton("gameover/rate.png", kSmallButtonWidth, 0.5f, 0.45f);
    facebookButton = addButton("gameover/fb.png", kSmallButtonWidth, 0.5f, 0.45f);
    instagramButton = addButton("gameover/insta.png", kSmallButtonWidth, 0.5f, 0.45f);
    shareButton = addButton("gameover/share.png", kSmallButtonWidth, 0.735f, 0.45f);

    // One invitation at a time in the middle: a page of ours or the store's rating.
    rateButton->setVisible(false);
    facebookButton->setVisible(false);
    instagramButton->setVisible(false);
    // Any value other than 0 and 1 shows the rating button, so exactly one of the three is visible
    // whatever is drawn.
    switch (engine::random::range(0, 2)) {
        case 0:
            facebookButton->setVisible(true);
            break;
        case 1:
            instagramButton->setVisible(true);
            break;
        default:
            rateButton->setVisible(true);
            break;
    }

    addLabels();
    addSkeleton();
    for (engine::Node* node : std::vector<engine::Node*>{scoreCaption, scoreLabel, bestLabel, skeleton}) {
        node->setOpacity(0);
        node->runAction(engine::FadeTo::create(kTextFade, 255));
    }
    popInButtons();
}

// Takes the width, x and y as fractions of the container. As the button becomes its child, the
// position needs no conversion to layer coordinates. In a container of 900 x 1600 the play button
// is 0.265 * 900 = 238.5 wide and centred at (450, 440).
SPButton* GameOverLayer::addButton(const char* image, float widthFraction, float x, float y)
{
    engine::Sprite* container = getContainer();
    const engine::Size box = container->getContentSize();
    SPButton* button = SPButton::createWithImage(image);
    overlay_layout::scaleToWidth(button, widthFraction * box.width);
    button->setPosition(x * box.width, y * box.height);
    container->addChild(button);
    return button;
}

void GameOverLayer::addLabels()
{
    const engine::Size size = getContentSize();

    // The text is built once, so a new best has to be stored before animateOnEnter() runs.
    bestLabel = engine::Label::createWithTTF("BEST: " + std::to_string(Game::getScore(0)),
                                             "fonts/Comfortaa-Light.ttf", 0.0425f * size.height);
    bestLabel->setPosition(0.5f * size.width, 0.625f * size.height);
    bestLabel->setColor(kBestColor);
    addChild(bestLabel);

    scoreLabel = engine::Label::createWithTTF(std::to_string(finalScore), "fonts/Comfortaa-Bold.ttf",
                                              0.1f * size.height);
    scoreLabel->setPosition(0.5f * size.width, 0.715f * size.height);
    scoreLabel->setColor(engine::Color3B::WHITE);
    addChild(scoreLabel);

    scoreCaption = engine::Label::createWithTTF("SCORE", "fonts/Comfortaa-Light.ttf", 0.04f * size.height);
    scoreCaption->setPosition(0.5f * size.width, 0.785f * size.height);
    scoreCaption->setColor(engine::Color3B::WHITE);
    addChild(scoreCaption);
}

void GameOverLayer::addSkeleton()
{
    const engine::Size size = getContentSize();
    skeleton = SpaceDirector::getInstance()->get_spine_skeleton_animation("spine/gameover_balls/",
                                                                          "gameover_balls", true, true);
    skeleton->clearTracks();
    skeleton->setToSetupPose();
    // Measured in the setup pose, before the animation moves the balls about.
    const float width = skeleton->getBoundingBox().size.width;
    if (width > 0.f) skeleton->setScale(0.5f * getContainer()->getContentSize().width / width);
    skeleton->setPosition(0.5f * size.width, 0.575f * size.height);
    // The high z order draws the balls over the container with its buttons and over the labels,
    // which were added at the default order.
    addChild(skeleton, kSkeletonZOrder);
    skeleton->setTimeScale(0.9f);
    skeleton->setAnimation(0, "idle", true);
}

void GameOverLayer::popInButtons()
{
    SPButton* middle = nullptr;
    for (SPButton* candidate : {rateButton, facebookButton, instagramButton}) {
        if (candidate->isVisible()) {
            middle = candidate;
            break;
        }
    }
    std::vector<SPButton*> order{leaderboardsButton};
    if (middle) order.push_back(middle);
    order.push_back(shareButton);
    order.push_back(playButton);

    for (std::size_t i = 0; i < order.size(); ++i) {
        SPButton* button = order[i];
        // The resting scale has to be read before the button shrinks to zero; otherwise the pop-in
        // would grow to zero and the button would stay unseen.
        const float rest = button->getScale();
        button->setScale(0.f);
        button->runAction(engine::Sequence::create(
            engine::DelayTime::create(kPopInterval * static_cast<float>(i)),
            engine::EaseElasticOut::create(engine::ScaleTo::create(kPopDuration, rest), kPopPeriod),
            nullptr));
    }
}
