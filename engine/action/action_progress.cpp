/*
 * Drives a percentage on a target, either between two given values or from whatever the target
 * shows at the start. Starting caches the target's percentage interface, and each update then
 * writes through that pointer.
 */
#include "engine/action/action_progress.h"

#include "engine/scene/node.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage)
{
    auto* action = new ProgressFromTo();
    action->initWithDuration(duration);
    action->from_ = fromPercentage;
    action->to_ = toPercentage;
    action->autorelease();
    return action;
}

ProgressFromTo* ProgressFromTo::clone() const
{
    return create(duration_, from_, to_);
}
ProgressFromTo* ProgressFromTo::reverse() const
{
    return create(duration_, to_, from_);
}

void ProgressFromTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // A cross-cast from the node to its percentage interface; null for other nodes, which makes
    // update do nothing.
    progress_ = dynamic_cast<ProgressTarget*>(target);
}

void ProgressFromTo::update(float t)
{
    if (!progress_ || !target_) return;
    // At t = 1 the end value is written itself, so float rounding cannot leave it slightly off.
    progress_->setPercentage(t == 1.f ? to_ : from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::create(float duration, float toPercentage)
{
    auto* action = new ProgressTo();
    action->initWithDuration(duration);
    action->to_ = toPercentage;
    action->autorelease();
    return action;
}

ProgressTo* ProgressTo::clone() const
{
    return create(duration_, to_);
}

void ProgressTo::startWithTarget(Node* target)
{
    ProgressFromTo::startWithTarget(target);
    // Read after the base call, which sets progress_.
    from_ = progress_ ? progress_->getPercentage() : 0.f;
}

}  // namespace engine
