/*
 * Builds a timed power-up out of child sprites and lets the ring's countdown end it. `prepare`
 * comes first: it makes the parts, and the action it starts on the ring sets the finished flag
 * when the time is up. Ball hits only replay short effects, and pausing stops the countdown along
 * with them.
 */
#include "game/gameplay/powerup_timed.h"

#include "engine/action/actions.h"

namespace {

constexpr std::uint8_t kDiscOpacity = 100;
constexpr std::uint8_t kFlashOpacity = 120;
constexpr int kPopActionTag = 0x9071;
constexpr int kFlashActionTag = 0x9072;

void scaleToWidth(engine::Node* node, float width)
{
    // A picture without width cannot be divided by, so the node keeps its scale.
    const float own = node->getContentSize().width;
    if (own > 0.f) node->setScale(width / own);
}

}  // namespace

void PowerupTimed::prepare(float duration)
{
    setTexture(kBasePicture);
    setOpacity(kDiscOpacity);
    // Read after the texture is set, because the parts are placed by the disc's size.
    const engine::Size size = getContentSize();
    const engine::Vec2 middle(size.width / 2.f, size.height / 2.f);

    icon = engine::Sprite::create(iconPicture());
    scaleToWidth(icon.get(), iconWidthShare() * size.width);
    icon->setPosition(middle);
    addChild(icon.get());
    animateIcon(icon.get());

    flash = engine::Sprite::create(kFlashPicture);
    scaleToWidth(flash.get(), size.width);
    flash->setPosition(middle);
    flash->setOpacity(0);
    addChild(flash.get());

    ring = engine::ProgressTimer::create(engine::Sprite::create(kBasePicture));
    ring->setType(engine::ProgressTimer::Type::RADIAL);
    ring->setReverseDirection(true);
    ring->setPercentage(100.f);
    ring->setColor(ringColor());
    ring->setPosition(middle);
    addChild(ring.get());

    // Time's up: shrink away; the gameplay layer clears the field.
    ring->runAction(engine::Sequence::create(
        engine::ProgressFromTo::create(duration, 100.f, 0.f), engine::CallFunc::create([this]() {
            setFinished(true);
            runAction(engine::EaseIn::create(engine::ScaleTo::create(0.1f, 0.f), 2.2f));
        }),
        nullptr));
}

void PowerupTimed::did_collide_effect()
{
    if (flash) {
        // A second hit within 0.2 s must drop the old fade, or two fades would drive the opacity
        // at once.
        flash->stopActionByTag(kFlashActionTag);
        flash->setOpacity(kFlashOpacity);
        engine::Action* fade = engine::FadeTo::create(0.2f, 0);
        fade->setTag(kFlashActionTag);
        flash->runAction(fade);
    }
    stopActionByTag(kPopActionTag);
    // Starts from the normal scale, not the current one, so quick hits do not add up: at 0.5 it
    // jumps to 0.6 and returns.
    setScale(1.2f * NormalScale);
    engine::Action* pop = engine::ScaleTo::create(0.1f, NormalScale);
    pop->setTag(kPopActionTag);
    runAction(pop);
}

void PowerupTimed::pause_actions()
{
    pause();
    // The countdown runs on the ring, so the children are paused too.
    for (engine::Node* child : getChildren()) child->pause();
}

void PowerupTimed::resume_actions()
{
    resume();
    for (engine::Node* child : getChildren()) child->resume();
}
