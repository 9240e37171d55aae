#pragma once

#include "engine/base/ref.h"

namespace engine {

class Node;

// Something that changes a node over time. An action runs on one target at a time;
// `clone` gives a fresh copy to run elsewhere.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    // The action that undoes this one, or null where there is none.
    virtual Action* reverse() const { return nullptr; }

    virtual void startWithTarget(Node* target);
    // Called once when the action finishes or is stopped; the target is forgotten.
    virtual void stop();
    // Advances by dt seconds (called once per frame by the ActionManager).
    virtual void step(float dt) = 0;
    // Applies the state at normalised time t: 0 start, 1 end (eases may go beyond).
    virtual void update(float t);
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return target_; }
    // The node the action was started on, kept after `stop`.
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a known duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    FiniteTimeAction() = default;

    float duration_ = 0.f;
};

}  // namespace engine
