#pragma once

#include "engine/action/action_interval.h"

namespace engine {

// Turns to an angle (degrees, clockwise) the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);

    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo() = default;

    float end_ = 0.f;
    float start_ = 0.f;
    float delta_ = 0.f;
};

// Turns by an angle (degrees, clockwise).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaDegrees);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy() = default;

    float delta_ = 0.f;
    float start_ = 0.f;
};

}  // namespace engine
