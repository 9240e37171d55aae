/*
 * Bends the time of a wrapped action. An ease is an interval action as long as its inner one; each
 * update puts t through a curve and hands the result on. The curves are free functions, and the
 * classes hold just the rate or period to call them with. Start and stop are passed on too, so the
 * inner action has its target before updates reach it.
 */
#include "engine/action/action_ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace tween {

// With rate 2, halfway in time is a quarter of the way: 0.5 gives 0.25.
float easeIn(float t, float rate)
{
    return std::pow(t, rate);
}

// Undoes easeIn of the same rate: with rate 2, 0.25 gives 0.5.
float easeOut(float t, float rate)
{
    return std::pow(t, 1.f / rate);
}

float easeInOut(float t, float rate)
{
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate);
    return 1.f - 0.5f * std::pow(2.f - t, rate);
}

float elasticEaseIn(float t, float period)
{
    // The ends are returned as they are, because the swing at t = 0 is still 2^-10, about 0.001,
    // and not zero.
    if (t == 0.f || t == 1.f) return t;
    if (period <= 0.f) period = 0.3f;  // a wave needs a length
    // A quarter period of shift puts the sine at its peak where t reaches 1, so the curve lands on
    // 1.
    const float s = period / 4.f;
    t -= 1.f;
    return -std::pow(2.f, 10.f * t) * std::sin((t - s) * 2.f * std::numbers::pi_v<float> / period);
}

// The mirror image of elasticEaseIn, 1 - in(1 - t): the swing is largest at the start and fades
// towards 1.
float elasticEaseOut(float t, float period)
{
    if (t == 0.f || t == 1.f) return t;
    if (period <= 0.f) period = 0.3f;  // a wave needs a length
    const float s = period / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * std::numbers::pi_v<float> / period) + 1.f;
}

float elasticEaseInOut(float t, float period)
{
    if (t == 0.f || t == 1.f) return t;
    if (period <= 0.f) period = 0.3f * 1.5f;
    const float s = period / 4.f;
    // Time now runs from -1 to 1. At 0 the wave is -1, so both branches give 0.5 and join without
    // a jump.
    t = t * 2.f - 1.f;
    const float wave = std::sin((t - s) * 2.f * std::numbers::pi_v<float> / period);
    if (t < 0.f) return -0.5f * std::pow(2.f, 10.f * t) * wave;
    return std::pow(2.f, -10.f * t) * wave * 0.5f + 1.f;
}

}  // namespace tween

// Forms the whole body of a create function, return included. A null action gives null, which also
// keeps initWithAction from dereferencing it.
#define PRISMO_EASE_CREATE(Type, arg)  \
    if (!action) return nullptr;       \
    auto* ease = new Type();           \
    ease->initWithAction(action, arg); \
    ease->autorelease();               \
    return ease;

// The duration is copied here, so changing the inner action's duration later does not alter the
// ease's.
bool ActionEase::initWithAction(ActionInterval* action)
{
    ActionInterval::initWithDuration(action->getDuration());
    inner_ = action;
    return true;
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop()
{
    inner_->stop();
    ActionInterval::stop();
}

// Elastic curves leave the 0 to 1 range, so the inner action must cope with values outside it.
void ActionEase::update(float t)
{
    inner_->update(ease(t));
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate)
{
    ActionEase::initWithAction(action);
    rate_ = rate;
    return true;
}

bool EaseElastic::initWithAction(ActionInterval* action, float period)
{
    ActionEase::initWithAction(action);
    period_ = period;
    return true;
}

EaseIn* EaseIn::create(ActionInterval* action,
                       float rate){PRISMO_EASE_CREATE(EaseIn, rate)} EaseIn* EaseIn::clone() const
{
    return create(inner_->clone(), rate_);
}
// Null when the inner action has no reverse. Rate 2 becomes 0.5, and t^0.5 is the curve of easeOut
// with rate 2.
EaseIn* EaseIn::reverse() const
{
    ActionInterval* r = inner_->reverse();
    return r ? create(r, 1.f / rate_) : nullptr;
}
float EaseIn::ease(float t) const
{
    return tween::easeIn(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* action,
                         float rate){PRISMO_EASE_CREATE(EaseOut, rate)} EaseOut* EaseOut::clone() const
{
    return create(inner_->clone(), rate_);
}
EaseOut* EaseOut::reverse() const
{
    ActionInterval* r = inner_->reverse();
    return r ? create(r, 1.f / rate_) : nullptr;
}
float EaseOut::ease(float t) const
{
    return tween::easeOut(t, rate_);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate){
    PRISMO_EASE_CREATE(EaseInOut, rate)} EaseInOut* EaseInOut::clone() const
{
    return create(inner_->clone(), rate_);
}
// The rate stays, as this curve is symmetric about its middle.
EaseInOut* EaseInOut::reverse() const
{
    ActionInterval* r = inner_->reverse();
    return r ? create(r, rate_) : nullptr;
}
float EaseInOut::ease(float t) const
{
    return tween::easeInOut(t, rate_);
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period){
    PRISMO_EASE_CREATE(EaseElasticIn, period)} EaseElasticIn* EaseElasticIn::clone() const
{
    return create(inner_->clone(), period_);
}
// In and out swap because each curve is the other one played backwards.
EaseElastic* EaseElasticIn::reverse() const
{
    ActionInterval* r = inner_->reverse();
    return r ? EaseElasticOut::create(r, period_) : nullptr;
}
float EaseElasticIn::ease(float t) const
{
    return tween::elasticEaseIn(t, period_);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period){
    PRISMO_EASE_CREATE(EaseElasticOut, period)} EaseElasticOut* EaseElasticOut::clone() const
{
    return create(inner_->clone(), period_);
}
EaseElastic* EaseElasticOut::reverse() const
{
    ActionInterval* r = inner_->reverse();
    return r ? EaseElasticIn::create(r, period_) : nullptr;
}
float EaseElasticOut::ease(float t) const
{
    return tween::elasticEaseOut(t, period_);
}

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period){
    PRISMO_EASE_CREATE(EaseElasticInOut, period)} EaseElasticInOut* EaseElasticInOut::clone() const
{
    return create(inner_->clone(), period_);
}
EaseElasticInOut* EaseElasticInOut::reverse() const
{
    ActionInterval* r = inner_->reverse();
    return r ? create(r, period_) : nullptr;
}
float EaseElasticInOut::ease(float t) const
{
    return tween::elasticEaseInOut(t, period_);
}

#undef PRISMO_EASE_CREATE

}  // namespace engine
