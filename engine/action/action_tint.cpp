/*
 * Blends a node's colour channel by channel, to a given colour or by signed amounts. The colour is
 * read once at the start, and each update computes from that stored value, so rounding does not
 * build up from step to step. Both actions use one helper for rounding and clamping.
 */
#include "engine/action/action_tint.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine {

namespace {

// Clamps before narrowing, since a value outside 0..255 would wrap in the cast. Example: from 200
// with delta 100, t = 0.5 gives 250 and t = 1 gives 300, stored as 255.
std::uint8_t channel(float from, float delta, float t)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(from + delta * t), 0L, 255L));
}

}  // namespace

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color)
{
    auto* action = new TintTo();
    action->initWithDuration(duration);
    action->to_ = color;
    action->autorelease();
    return action;
}

TintTo* TintTo::clone() const
{
    return create(duration_, to_);
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t)
{
    if (!target_) return;
    const auto mix = [t](std::uint8_t from, std::uint8_t to) {
        // The difference is signed: going from 255 to 0 passes -255, and t = 1 lands exactly on 0.
        return channel(from, static_cast<float>(to) - static_cast<float>(from), t);
    };
    target_->setColor(Color3B(mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)));
}

TintBy* TintBy::create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen, std::int16_t deltaBlue)
{
    auto* action = new TintBy();
    action->initWithDuration(duration);
    action->deltaR_ = deltaRed;
    action->deltaG_ = deltaGreen;
    action->deltaB_ = deltaBlue;
    action->autorelease();
    return action;
}

TintBy* TintBy::clone() const
{
    return create(duration_, deltaR_, deltaG_, deltaB_);
}

TintBy* TintBy::reverse() const
{
    // Negating a 16-bit value yields an int, hence the casts back.
    return create(duration_, static_cast<std::int16_t>(-deltaR_), static_cast<std::int16_t>(-deltaG_),
                  static_cast<std::int16_t>(-deltaB_));
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    const Color3B c = target->getColor();
    fromR_ = c.r;
    fromG_ = c.g;
    fromB_ = c.b;
}

void TintBy::update(float t)
{
    if (!target_) return;
    target_->setColor(
        Color3B(channel(fromR_, deltaR_, t), channel(fromG_, deltaG_, t), channel(fromB_, deltaB_, t)));
}

}  // namespace engine
