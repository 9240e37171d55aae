/*
 * Builds the pause screen in init() and fades it in and out on request. The backdrop has its full
 * strength from the start, so the entry fades only the buttons, the title and the line. The exit
 * fades everything, and a separate timer on the layer calls back, so the callback does not hang on
 * any one fade. Button fades run on the content sprites, while activity is set on the buttons
 * themselves. The exit flag is never reset, so one instance can leave only once.
 */
#include "game/screens/pause_layer.h"

#include "engine/action/actions.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/screens/overlay_layout.h"
#include "game/ui/sp_button.h"

namespace {

constexpr std::uint8_t kBackdropOpacity = 232;
constexpr float kFadeIn = 0.125f;
constexpr float kFadeOut = 0.175f;
constexpr float kBackdropFadeDelay = 0.25f;

}  // namespace

PauseLayer* PauseLayer::create()
{
    auto* layer = new PauseLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool PauseLayer::init()
{
    if (!GameLayer::init()) return false;
    setTouchBlock(true);

    engine::Sprite* backdrop = getBg();
    backdrop->setColor(engine::Color3B::BLACK);
    backdrop->setOpacity(kBackdropOpacity);

    const engine::Size box = getContainer()->getContentSize();
    // The overlay's own title, larger and lower: whoever writes the screen's title
    // (the main scene's "RESUME?") reaches the same label either way.
    pauseTitle = getTitleLabel();
    pauseTitle->setString("PAUSED");
    pauseTitle->setFontSize(0.07f * getContentSize().height);
    pauseTitle->setPosition(ContainerPoint(engine::Vec2(0.5f * box.width, 0.8f * box.height)));
    pauseTitle->setColor(engine::Color3B::WHITE);
    pauseTitle->setOpacity(255);

    lineSprite = engine::Sprite::create("pause/line.png");
    overlay_layout::scaleToWidth(lineSprite, 0.5f * box.width);
    lineSprite->setPosition(ContainerPoint(engine::Vec2(0.5f * box.width, 0.75f * box.height)));
    addChild(lineSprite);

    leaderboardsButton = addButton("pause/leaderboards.png", 0.575f, 0.55f);
    restartButton = addButton("pause/restart.png", 0.575f, 0.425f);
    resumeButton = addButton("pause/resume.png", 0.5f, 0.25f);
    return true;
}

// The button is a child of the layer, so its place in the container is converted first. With a
// layer of 1000 x 1600 and a centred container of 900 x 1600, the resume button is 450 wide and
// sits at (500, 400).
SPButton* PauseLayer::addButton(const char* image, float widthFraction, float y)
{
    const engine::Size box = getContainer()->getContentSize();
    SPButton* button = SPButton::createWithImage(image);
    overlay_layout::scaleToWidth(button, widthFraction * box.width);
    button->setPosition(ContainerPoint(engine::Vec2(0.5f * box.width, y * box.height)));
    addChild(button);
    return button;
}

void PauseLayer::animateOnEnter()
{
    for (SPButton* button : {leaderboardsButton, restartButton, resumeButton}) {
        engine::Sprite* content = button->getContentSprite();
        // Fades still running are stopped first, so that two of them do not set the same opacity.
        button->stopAllActions();
        content->stopAllActions();
        content->setOpacity(0);
        content->runAction(engine::FadeTo::create(kFadeIn, 255));
    }
    for (engine::Node* node :
         {static_cast<engine::Node*>(lineSprite), static_cast<engine::Node*>(pauseTitle)}) {
        node->setOpacity(0);
        node->runAction(engine::FadeTo::create(kFadeIn, 255));
    }
}

void PauseLayer::animateOnExit(const std::function<void()>& callback)
{
    // A second resume (the back key pressed again) must not remove the screen twice.
    if (exiting) return;
    exiting = true;
    for (SPButton* button : {leaderboardsButton, restartButton, resumeButton}) {
        engine::Sprite* content = button->getContentSprite();
        button->stopAllActions();
        content->stopAllActions();
        button->setActive(false);
        content->runAction(engine::FadeTo::create(kFadeOut, 0));
    }
    for (engine::Node* node :
         {static_cast<engine::Node*>(lineSprite), static_cast<engine::Node*>(pauseTitle)}) {
        node->stopAllActions();
        node->runAction(engine::FadeTo::create(kFadeOut, 0));
    }
    engine::Sprite* backdrop = getBg();
    backdrop->stopAllActions();
    backdrop->runAction(engine::Sequence::create(engine::DelayTime::create(kBackdropFadeDelay),
                                                 engine::FadeTo::create(kFadeOut, 0), nullptr));
    // The callback is captured by value, because the caller's function object may be gone when the
    // timer ends.
    runAction(engine::Sequence::create(engine::DelayTime::create(kExitDuration),
                                       engine::CallFunc::create([callback] {
                                           // Calling an empty std::function throws, so a caller
                                           // that needs no notice may pass one.
                                           if (callback) callback();
                                       }),
                                       nullptr));
}
