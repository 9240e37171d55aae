/*
 * Builds and animates the look of a powerup: turning, pulsing arrows inside a turning ring. The
 * node's own disc is made fully transparent and serves as the measure for both child sprites.
 * Pausing and resuming must reach the node and both children, since each runs its own actions.
 */
#include "game/gameplay/powerup_enlarge.h"

#include "engine/action/actions.h"

namespace {

constexpr const char* kDiscPicture = "circle.png";
constexpr const char* kArrowsPicture = "arrows.png";

float scaleForWidth(const engine::Node* node, float width)
{
    // A picture 200 wide asked to fill 80 gets 0.4; one without width keeps scale 1 instead of
    // dividing by zero.
    const float own = node->getContentSize().width;
    return own > 0.f ? width / own : 1.f;
}

}  // namespace

PowerupEnlarge* PowerupEnlarge::create()
{
    auto* powerup = new PowerupEnlarge();
    if (!powerup->init()) {
        delete powerup;
        return nullptr;
    }
    // The caller gets no ownership and must retain or attach the node to keep it.
    powerup->autorelease();
    return powerup;
}

void PowerupEnlarge::prepare()
{
    setTexture(kDiscPicture);
    setOpacity(0);
    const engine::Size size = getContentSize();
    const engine::Vec2 middle(size.width / 2.f, size.height / 2.f);

    arrows = engine::Sprite::create(kArrowsPicture);
    const float small = scaleForWidth(arrows.get(), 0.4f * size.width);
    const float big = scaleForWidth(arrows.get(), 0.435f * size.width);
    // Starts at the small size, where each 0.8 s pulse also ends, so the loop has no jump.
    arrows->setScale(small);
    arrows->setPosition(middle);
    addChild(arrows.get());
    arrows->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.2f, -5.f)));
    arrows->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseInOut::create(engine::ScaleTo::create(0.4f, big), 2.2f),
        engine::EaseInOut::create(engine::ScaleTo::create(0.4f, small), 2.2f), nullptr)));

    ring = engine::Sprite::create(kDiscPicture);
    ring->setScale(scaleForWidth(ring.get(), size.width));
    ring->setPosition(middle);
    addChild(ring.get());
    ring->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.2f, 10.f)));
}

void PowerupEnlarge::pause_actions()
{
    pause();
    // Null until prepare has run.
    if (arrows) arrows->pause();
    if (ring) ring->pause();
}

void PowerupEnlarge::resume_actions()
{
    resume();
    if (arrows) arrows->resume();
    if (ring) ring->resume();
}
