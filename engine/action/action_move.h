#pragma once

#include "engine/action/action_interval.h"
#include "engine/base/geometry.h"

namespace engine {

// Moves by a distance; the position goes through the node's 3D setter (z is kept).
// Moves stack: whatever else moves the node while this runs (another move in a spawn,
// a drag) is added to this action's path rather than overwritten by it.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;
    bool initWithDuration(float duration, const Vec2& delta);

    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;  // where this action last put the node
};

// Moves to a place, from wherever the node is when the action starts; stacks like MoveBy.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);

    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    MoveTo() = default;

private:
    Vec2 end_;
};

// A cubic Bézier: from the start position through two control points to the end.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

// The curve's points are relative to the start position. Stacks like MoveBy.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);

    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierBy() = default;
    bool initWithDuration(float duration, const BezierConfig& config);

    BezierConfig config_;
    Vec2 start_;
    Vec2 previous_;
};

// The curve's points are absolute.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);

    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    BezierTo() = default;

private:
    BezierConfig absolute_;
};

}  // namespace engine
