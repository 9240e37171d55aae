/*
 * Scales a node on both axes, to given values or by given factors. Both variants share one update,
 * which reads only the start, delta and final values; each startWithTarget must therefore fill all
 * of these first. The end values stay as they were given, so a clone made after the start is still
 * correct.
 */
#include "engine/action/action_scale.h"

#include "engine/scene/node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    auto* action = new ScaleTo();
    action->initWithDuration(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY)
{
    ActionInterval::initWithDuration(duration);
    endX_ = scaleX;
    endY_ = scaleY;
    return true;
}

ScaleTo* ScaleTo::clone() const
{
    return create(duration_, endX_, endY_);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
    finalX_ = endX_;
    finalY_ = endY_;
}

void ScaleTo::update(float t)
{
    if (!target_) return;
    // The last step writes the stored final scale, so rounding in start + delta cannot show.
    if (t == 1.f) {
        target_->setScale(finalX_, finalY_);
        return;
    }
    target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY)
{
    auto* action = new ScaleBy();
    action->initWithDuration(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

ScaleBy* ScaleBy::clone() const
{
    return create(duration_, endX_, endY_);
}

ScaleBy* ScaleBy::reverse() const
{
    // A zero factor has no inverse, so there is no reverse action; callers must expect null.
    if (endX_ == 0.f || endY_ == 0.f) return nullptr;
    return create(duration_, 1.f / endX_, 1.f / endY_);
}

// Goes past ScaleTo's version, which would take the factors as absolute scales. Example: a start
// of 2 with factor 1.5 gives final 3 and delta 1, so t = 0.5 sets 2.5.
void ScaleBy::startWithTarget(Node* target)
{
    // `end` holds the factors; the deltas come from the scale at the start.
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    finalX_ = startX_ * endX_;
    finalY_ = startY_ * endY_;
    deltaX_ = finalX_ - startX_;
    deltaY_ = finalY_ - startY_;
}

}  // namespace engine
