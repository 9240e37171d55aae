/*
 * Actions that do their whole work in a single step. The base clears its done flag on start; the
 * first step sets it and calls update, where each class acts on the target if there is one. Since
 * update ignores t, a composite can also trigger the effect by calling it directly. The two
 * callback actions add a flag of their own, because a composite may deliver the end more than
 * once.
 */
#include "engine/action/action_instant.h"

#include "engine/scene/node.h"

namespace engine {

namespace {

// Leaves the new action to the autorelease pool, so a caller that wants to keep it must retain it.
template <typename T>
T* autoreleased(T* action)
{
    action->autorelease();
    return action;
}

}  // namespace

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float /*dt*/)
{
    // Set before update, because a callback run there may release this action and no member may be
    // touched afterwards.
    done_ = true;
    update(1.f);
}

Show* Show::create()
{
    return autoreleased(new Show());
}
Show* Show::clone() const
{
    return create();
}
ActionInstant* Show::reverse() const
{
    return Hide::create();
}
void Show::update(float /*t*/)
{
    if (target_) target_->setVisible(true);
}

Hide* Hide::create()
{
    return autoreleased(new Hide());
}
Hide* Hide::clone() const
{
    return create();
}
ActionInstant* Hide::reverse() const
{
    return Show::create();
}
void Hide::update(float /*t*/)
{
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create()
{
    return autoreleased(new ToggleVisibility());
}
ToggleVisibility* ToggleVisibility::clone() const
{
    return create();
}
// Its own opposite: toggling twice restores the first state.
ToggleVisibility* ToggleVisibility::reverse() const
{
    return create();
}
void ToggleVisibility::update(float /*t*/)
{
    if (target_) target_->setVisible(!target_->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    auto* action = new RemoveSelf();
    action->cleanup_ = cleanup;
    return autoreleased(action);
}

RemoveSelf* RemoveSelf::clone() const
{
    return create(cleanup_);
}

void RemoveSelf::update(float /*t*/)
{
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Place* Place::create(const Vec2& position)
{
    auto* action = new Place();
    action->position_ = position;
    return autoreleased(action);
}

Place* Place::clone() const
{
    return create(position_);
}

void Place::update(float /*t*/)
{
    if (target_) target_->setPosition(position_);
}

CallFunc* CallFunc::create(const std::function<void()>& function)
{
    auto* action = new CallFunc();
    action->function_ = function;
    return autoreleased(action);
}

CallFunc* CallFunc::clone() const
{
    return create(function_);
}
// A call cannot be undone, so the reverse makes the same call again.
CallFunc* CallFunc::reverse() const
{
    return clone();
}

void CallFunc::startWithTarget(Node* target)
{
    ActionInstant::startWithTarget(target);
    // Rearms the callback, so an action started again calls once more.
    called_ = false;
}

void CallFunc::update(float /*t*/)
{
    // Once per run, however often a composite hands us the end.
    if (called_ || !target_) return;
    // Set before the call, so that an update arriving from inside the callback does not call it
    // again.
    called_ = true;
    if (function_) {
        // A copy: the call may release the last reference to this action.
        const std::function<void()> function = function_;
        function();
    }
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function)
{
    auto* action = new CallFuncN();
    action->function_ = function;
    return autoreleased(action);
}

CallFuncN* CallFuncN::clone() const
{
    return create(function_);
}
CallFuncN* CallFuncN::reverse() const
{
    return clone();
}

void CallFuncN::startWithTarget(Node* target)
{
    ActionInstant::startWithTarget(target);
    called_ = false;
}

void CallFuncN::update(float /*t*/)
{
    if (called_ || !target_) return;
    called_ = true;
    if (function_) {
        // Copied for the same reason as in CallFunc; target_ is read as the argument before the
        // call begins.
        const std::function<void(Node*)> function = function_;
        function(target_);
    }
}

}  // namespace engine
