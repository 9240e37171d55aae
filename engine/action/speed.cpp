/*
 * Wraps an interval action and scales the time passed to it; the wrapped action decides when it is
 * done.
 */
#include "engine/action/speed.h"

namespace engine {

Speed* Speed::create(ActionInterval* action, float speed)
{
    if (!action) return nullptr;
    auto* result = new Speed();
    result->inner_ = action;
    result->speed_ = speed;
    result->autorelease();
    return result;
}

Speed* Speed::clone() const
{
    // Takes the current speed, including later changes by setSpeed.
    return create(inner_->clone(), speed_);
}

Speed* Speed::reverse() const
{
    ActionInterval* r = inner_->reverse();
    // Null when the wrapped action has no reverse.
    return r ? create(r, speed_) : nullptr;
}

void Speed::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop()
{
    inner_->stop();
    Action::stop();
}

void Speed::step(float dt)
{
    // At speed 2, a step of 0.1 advances the wrapped action by 0.2.
    inner_->step(dt * speed_);
}

bool Speed::isDone() const
{
    return inner_->isDone();
}

}  // namespace engine
