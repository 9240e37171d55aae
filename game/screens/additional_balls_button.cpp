/*
 * Builds a hidden button and polls until there is both a connection and a video ready, then
 * reveals it with a pop followed by an endless pulse. The state field makes the reveal happen
 * once: later checks return at once. The polling timer is started by prepare and removed when the
 * button leaves the scene.
 */
#include "game/screens/additional_balls_button.h"

#include <string>

#include "engine/action/actions.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/platform/ad_manager.h"
#include "game/platform/platform_manager.h"

namespace {

constexpr const char* kCheckKey = "availability_check";
constexpr float kCheckInterval = 0.5f;

}  // namespace

// Initialisation has to succeed before prepare, which measures the content sprite. Until
// autorelease is called the button belongs to this method, hence the direct delete on failure.
AdditionalBallsButton* AdditionalBallsButton::createWithSize(const engine::Size& size)
{
    auto* button = new AdditionalBallsButton();
    if (!button->initWithButtonSize(size)) {
        delete button;
        return nullptr;
    }
    button->getContentSprite()->setOpacity(0);
    button->prepare();
    button->autorelease();
    return button;
}

void AdditionalBallsButton::prepare()
{
    engine::Sprite* content = getContentSprite();
    const engine::Size area = content->getContentSize();

    image = engine::Sprite::create("button_add_disabled.png");
    const float imageWidth = image->getContentSize().width;
    if (imageWidth > 0.f) image->setScale(area.width / imageWidth);
    image->setPosition(area.width * 0.5f, area.height * 0.5f);
    content->addChild(image);

    // The label is a child of the image and inherits its scale, so it is laid out in unscaled
    // picture units. A picture 200 high shown at scale 0.5 gets a font size of 46, which appears
    // as 23.
    const engine::Size picture = image->getContentSize();
    amountLabel = engine::Label::createWithTTF("+" + std::to_string(kExtraBalls), "fonts/Comfortaa-Bold.ttf",
                                               0.23f * picture.height);
    amountLabel->setPosition(picture.width * 0.5f, picture.height * 0.18f);
    amountLabel->setColor(engine::Color3B::BLACK);
    image->addChild(amountLabel);

    setActive(false);
    setVisible(false);

    if (!isScheduled(kCheckKey)) schedule([this](float dt) { update(dt); }, kCheckInterval, kCheckKey);
    // Checks right away, so a video that is already available does not wait for the first timer
    // tick.
    update(0.f);
}

void AdditionalBallsButton::update(float /*dt*/)
{
    if (state != STATE_HIDDEN) return;
    if (!PlatformManager::isInternetConnection() || !AdManager::getInstance()->is_available_VideoAd()) return;
    state = STATE_SHOWN;
    show();
}

// The scale is worked out after the texture change because the new picture may differ in size.
// With a content width of 100 and a picture 200 wide, rest is 0.5: the image pops from 0.55 to
// 0.5, then swings between 0.54 and 0.5.
void AdditionalBallsButton::show()
{
    image->setTexture("button_add.png");
    setActive(true);
    setVisible(true);

    const float imageWidth = image->getContentSize().width;
    const float rest = imageWidth > 0.f ? getContentSprite()->getContentSize().width / imageWidth : 1.f;
    image->setScale(1.1f * rest);
    image->stopAllActions();
    // The action runs on the image itself, so the captured pointer is valid whenever the callback
    // fires.
    engine::Sprite* pulsing = image;
    // The endless pulse starts once the pop is over; a sequence cannot hold it.
    auto* startPulse = engine::CallFunc::create([pulsing, rest]() {
        pulsing->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::EaseInOut::create(engine::ScaleTo::create(0.5f, 1.08f * rest), 2.3f),
            engine::EaseInOut::create(engine::ScaleTo::create(0.5f, rest), 2.3f), nullptr)));
    });
    image->runAction(engine::Sequence::create(
        engine::EaseElasticOut::create(engine::ScaleTo::create(0.5f, rest), 0.3f), startPulse, nullptr));
}

void AdditionalBallsButton::disable_update()
{
    if (isScheduled(kCheckKey)) unschedule(kCheckKey);
}

void AdditionalBallsButton::onEnter()
{
    SPButton::onEnter();
}

// Of the methods here only prepare schedules the check, so entering a scene again does not resume
// it.
void AdditionalBallsButton::onExit()
{
    SPButton::onExit();
    disable_update();
}
