/*
 * Declares eases, which play another action along a curved time. The base class holds the inner
 * action and forwards start, stop and update to it; two classes below it add a rate or a period.
 * The concrete classes supply the curve through ease, and rebuild themselves around a cloned or
 * reversed inner action. Constructors are protected, so objects come from the create functions.
 */
#pragma once

#include "engine/action/action_interval.h"
#include "engine/base/ref_ptr.h"

namespace engine {

// Runs an inner action with its time bent by an easing function.
class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return inner_.get(); }

    ActionEase* clone() const override = 0;
    // Null when the inner action cannot be reversed.
    ActionEase* reverse() const override = 0;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The eased time for t in [0, 1].
    virtual float ease(float t) const = 0;

protected:
    ActionEase() = default;
    bool initWithAction(ActionInterval* action);

    // Set by initWithAction and used unchecked afterwards, so an ease must be initialised before
    // it is started.
    RefPtr<ActionInterval> inner_;
};

// Eases shaped by a power. A rate of 1 leaves time unchanged; the further from 1, the stronger the
// bend.
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return rate_; }
    // Read on each update, so a change during a run shows at the next one.
    void setRate(float rate) { rate_ = rate; }

protected:
    EaseRateAction() = default;
    bool initWithAction(ActionInterval* action, float rate);

    float rate_ = 2.f;
};

// t^rate
class EaseIn : public EaseRateAction {
public:
    // Returns an autoreleased ease, or null for a null action, as the other create functions here
    // do.
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    EaseIn* reverse() const override;
    float ease(float t) const override;

protected:
    EaseIn() = default;
};

// t^(1/rate)
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    EaseOut* reverse() const override;
    float ease(float t) const override;

protected:
    EaseOut() = default;
};

// Ease in over the first half, ease out over the second.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;
    float ease(float t) const override;

protected:
    EaseInOut() = default;
};

// Eases that swing past their ends. The period is the length of one swing as a share of the run,
// so 0.3 fits a little over three.
class EaseElastic : public ActionEase {
public:
    float getPeriod() const { return period_; }
    // Zero or less is accepted: the curve functions then use their own default.
    void setPeriod(float period) { period_ = period; }

protected:
    EaseElastic() = default;
    bool initWithAction(ActionInterval* action, float period);

    float period_ = 0.3f;
};

// Winds up with growing swings, then goes.
class EaseElasticIn : public EaseElastic {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
    EaseElasticIn* clone() const override;
    // Typed as the shared base because the reverse is an EaseElasticOut.
    EaseElastic* reverse() const override;
    float ease(float t) const override;

protected:
    EaseElasticIn() = default;
};

// Overshoots and settles with shrinking swings.
class EaseElasticOut : public EaseElastic {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    EaseElasticOut* clone() const override;
    EaseElastic* reverse() const override;
    float ease(float t) const override;

protected:
    EaseElasticOut() = default;
};

// Swings grow up to the middle of the run and shrink after it.
class EaseElasticInOut : public EaseElastic {
public:
    static EaseElasticInOut* create(ActionInterval* action, float period = 0.3f);
    EaseElasticInOut* clone() const override;
    EaseElasticInOut* reverse() const override;
    float ease(float t) const override;

protected:
    EaseElasticInOut() = default;
};

// The easing curves on their own, for code that eases without an action.
namespace tween {
// The power curves expect t from 0 to 1; a negative base with a fractional rate gives NaN.
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);
float elasticEaseIn(float t, float period);
float elasticEaseOut(float t, float period);
float elasticEaseInOut(float t, float period);
}  // namespace tween

}  // namespace engine
