/*
 * Moves a node's opacity in a straight line from its value at the start to a goal. Fading in and
 * out are the same action with the goal fixed at 255 or 0.
 */
#include "engine/action/action_fade.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine {

namespace {

// From 255 to 0 at t = 0.25 gives 191. The clamp matters when an ease passes t above 1: 0 to 255
// at 1.2 comes to 306, which would not fit the byte.
std::uint8_t mix(std::uint8_t from, std::uint8_t to, float t)
{
    const float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

FadeTo* FadeTo::create(float duration, std::uint8_t opacity)
{
    auto* action = new FadeTo();
    action->initWithDuration(duration, opacity);
    action->autorelease();
    return action;
}

bool FadeTo::initWithDuration(float duration, std::uint8_t opacity)
{
    ActionInterval::initWithDuration(duration);
    to_ = opacity;
    return true;
}

FadeTo* FadeTo::clone() const
{
    return create(duration_, to_);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read at start, so the fade continues from whatever opacity the node has by then.
    from_ = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (target_) target_->setOpacity(mix(from_, to_, t));
}

FadeIn* FadeIn::create(float duration)
{
    auto* action = new FadeIn();
    action->initWithDuration(duration, 255);
    action->autorelease();
    return action;
}

FadeIn* FadeIn::clone() const
{
    return create(duration_);
}
// Fades to 0, not back to the opacity held before the fade in.
FadeTo* FadeIn::reverse() const
{
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration)
{
    auto* action = new FadeOut();
    action->initWithDuration(duration, 0);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::clone() const
{
    return create(duration_);
}
FadeTo* FadeOut::reverse() const
{
    return FadeIn::create(duration_);
}

}  // namespace engine
