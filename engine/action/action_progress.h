#pragma once

#include "engine/action/action_interval.h"

namespace engine {

// What a progress action drives: a node showing a percentage (0..100).
class ProgressTarget {
public:
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;

protected:
    ~ProgressTarget() = default;
};

// Moves the target's percentage from `from` to `to`. A target that is not a
// ProgressTarget is left alone.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressFromTo() = default;

    float from_ = 0.f;
    float to_ = 100.f;
    ProgressTarget* progress_ = nullptr;
};

// From whatever percentage the target shows when the action starts.
class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float toPercentage);

    ProgressTo* clone() const override;
    ProgressTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    ProgressTo() = default;
};

}  // namespace engine
