/*
 * Moves a node along a straight line or a cubic Bezier curve, always as an offset from a start
 * position. startWithTarget records that start, and each update first adds whatever else moved the
 * node since the last one, so several moves on a node add up. The variants with an absolute goal
 * reuse this by turning the goal into an offset when they start.
 */
#include "engine/action/action_move.h"

#include "engine/scene/node.h"

namespace engine {

namespace {

float bezierAt(float a, float b, float c, float d, float t)
{
    const float u = 1.f - t;
    return u * u * u * a + 3.f * t * u * u * b + 3.f * t * t * u * c + t * t * t * d;
}

}  // namespace

MoveBy* MoveBy::create(float duration, const Vec2& delta)
{
    auto* action = new MoveBy();
    action->initWithDuration(duration, delta);
    action->autorelease();
    return action;
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta)
{
    ActionInterval::initWithDuration(duration);
    delta_ = delta;
    return true;
}

MoveBy* MoveBy::clone() const
{
    return create(duration_, delta_);
}
MoveBy* MoveBy::reverse() const
{
    return create(duration_, -delta_);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t)
{
    if (!target_) return;
    // If this action left the node at x = 10 and something else took it to 15, the start shifts by
    // 5 and the whole path with it.
    start_ += target_->getPosition() - previous_;
    // At the end the place is exact, whatever rounding the steps had.
    const Vec2 p = t == 1.f ? start_ + delta_ : start_ + delta_ * t;
    target_->setPosition3D(Vec3(p, target_->getPositionZ()));
    // Read back: a node that adjusts what it is given must not make the path drift.
    previous_ = target_->getPosition();
}

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    auto* action = new MoveTo();
    // The real offset is unknown until the start, so zero stands in for it.
    action->initWithDuration(duration, Vec2());
    action->end_ = position;
    action->autorelease();
    return action;
}

MoveTo* MoveTo::clone() const
{
    return create(duration_, end_);
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Needs start_ from the base call above: from x = 30 to 100 the offset is 70. Each restart
    // computes it anew.
    delta_ = end_ - start_;
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config)
{
    auto* action = new BezierBy();
    action->initWithDuration(duration, config);
    action->autorelease();
    return action;
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config)
{
    ActionInterval::initWithDuration(duration);
    config_ = config;
    return true;
}

BezierBy* BezierBy::clone() const
{
    return create(duration_, config_);
}

BezierBy* BezierBy::reverse() const
{
    // The same curve walked back from its end.
    BezierConfig r;
    // The old end becomes the origin and the control points swap. Controls 2 and 8 with end 10
    // turn into -2, -8 and -10.
    r.controlPoint_1 = config_.controlPoint_2 - config_.endPosition;
    r.controlPoint_2 = config_.controlPoint_1 - config_.endPosition;
    r.endPosition = -config_.endPosition;
    return create(duration_, r);
}

void BezierBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t)
{
    if (!target_) return;
    const Vec2 c1 = config_.controlPoint_1, c2 = config_.controlPoint_2, e = config_.endPosition;
    start_ += target_->getPosition() - previous_;
    // The curve's first point is 0 because it describes an offset; at t = 1 the end is used as
    // given, free of rounding.
    const Vec2 offset =
        t == 1.f ? e : Vec2(bezierAt(0.f, c1.x, c2.x, e.x, t), bezierAt(0.f, c1.y, c2.y, e.y, t));
    target_->setPosition3D(Vec3(start_ + offset, target_->getPositionZ()));
    previous_ = target_->getPosition();
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config)
{
    auto* action = new BezierTo();
    action->initWithDuration(duration, config);
    // Kept apart because each start overwrites config_ with offsets; clone and later starts need
    // the original points.
    action->absolute_ = config;
    action->autorelease();
    return action;
}

BezierTo* BezierTo::clone() const
{
    return create(duration_, absolute_);
}

void BezierTo::startWithTarget(Node* target)
{
    BezierBy::startWithTarget(target);
    // Relies on the base call having recorded start_ first.
    config_.controlPoint_1 = absolute_.controlPoint_1 - start_;
    config_.controlPoint_2 = absolute_.controlPoint_2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
}

}  // namespace engine
