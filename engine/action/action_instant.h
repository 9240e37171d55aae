/*
 * Declares actions that do their work in one go and take no time. The base reports completion from
 * a flag instead of a duration, and each concrete class overrides update. That split matters
 * because Sequence, Spawn and Repeat drive their parts through startWithTarget, update and stop,
 * without calling step. Constructors are protected, so callers obtain instances from the static
 * create functions.
 */
#pragma once

#include <functional>

#include "engine/action/action.h"
#include "engine/base/geometry.h"

namespace engine {

// An action that happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

    ActionInstant* clone() const override = 0;
    // Null means there is no reverse; a Sequence, Spawn or Repeat that holds such a part then
    // returns null for its whole reverse.
    ActionInstant* reverse() const override { return nullptr; }

protected:
    ActionInstant() = default;

    bool done_ = false;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    // Typed as the base, which leaves room for the reverse to be of another class.
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float t) override;

protected:
    ToggleVisibility() = default;
};

// Removes the target from its parent, with clean-up unless asked otherwise.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

protected:
    RemoveSelf() = default;

private:
    bool cleanup_ = true;
};

// Does not override reverse, so it keeps the null answer of the base.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

protected:
    Place() = default;

private:
    Vec2 position_;
};

// Calls a function once each time it runs.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    CallFunc() = default;

private:
    std::function<void()> function_;
    // One run can bring several updates, as when a Sequence stays on its last part, so the call
    // has to be remembered between them.
    bool called_ = false;
};

// Calls a function with the target once each time it runs.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    CallFuncN() = default;

private:
    std::function<void(Node*)> function_;
    bool called_ = false;
};

}  // namespace engine
