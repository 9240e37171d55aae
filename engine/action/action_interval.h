#pragma once

#include <cstdarg>
#include <initializer_list>
#include <vector>

#include "engine/action/action.h"
#include "engine/base/ref_ptr.h"

namespace engine {

// An action that runs for its duration. Time is kept in double precision so that
// a duration ends on the frame it should under the fixed 1/60 s step (0.5 s: the 30th).
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    ActionInterval() = default;
    bool initWithDuration(float duration);

    double elapsed_ = 0.0;
};

// Does nothing for a while; the pause inside a sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override;

protected:
    DelayTime() = default;
};

// Runs actions one after the other; done when the last one is.
class Sequence : public ActionInterval {
public:
    // The list ends with nullptr: Sequence::create(a, b, c, nullptr).
    static Sequence* create(FiniteTimeAction* first, ...);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Sequence() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;  // start time of each part, in seconds
    int current_ = -1;            // the part last updated
    bool currentStarted_ = false;
};

// Runs actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(FiniteTimeAction* first, ...);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Spawn() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

protected:
    Repeat() = default;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned int times_ = 0;
    unsigned int total_ = 0;  // cycles completed
    bool innerIsInstant_ = false;
};

// Runs an action again and again; never done.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    RepeatForever() = default;

private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
