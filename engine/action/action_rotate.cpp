/*
 * Turns a node either to an angle or by an angle. The starting angle is read when the action
 * starts, and each update computes start plus a share of the change, overwriting the node's
 * rotation.
 */
#include "engine/action/action_rotate.h"

#include <cmath>

#include "engine/scene/node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float degrees)
{
    auto* action = new RotateTo();
    action->initWithDuration(duration);
    action->end_ = degrees;
    action->autorelease();
    return action;
}

RotateTo* RotateTo::clone() const
{
    return create(duration_, end_);
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.f);
    // Example: from 350 to 10 the difference is -340, which becomes +20, so the node ends at 370,
    // the same direction as 10. A difference of exactly 180 or -180 keeps its sign.
    delta_ = std::fmod(end_ - start_, 360.f);
    // The short way round.
    if (delta_ > 180.f) delta_ -= 360.f;
    if (delta_ < -180.f) delta_ += 360.f;
}

void RotateTo::update(float t)
{
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float deltaDegrees)
{
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->delta_ = deltaDegrees;
    action->autorelease();
    return action;
}

RotateBy* RotateBy::clone() const
{
    return create(duration_, delta_);
}
RotateBy* RotateBy::reverse() const
{
    return create(duration_, -delta_);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Not reduced modulo 360, so a delta of 720 makes two full turns.
    start_ = target->getRotation();
}

void RotateBy::update(float t)
{
    if (target_) target_->setRotation(start_ + delta_ * t);
}

}  // namespace engine
