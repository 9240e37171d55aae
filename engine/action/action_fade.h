/*
 * Declares opacity fades: a general one towards a given value, and two with the goal built in that
 * can reverse into each other.
 */
#pragma once

#include <cstdint>

#include "engine/action/action_interval.h"

namespace engine {

// Changes the node's own opacity (0..255) to a value.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);

    FadeTo* clone() const override;
    // No reverse, since the opacity to return to is known only once the action starts.
    FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    bool initWithDuration(float duration, std::uint8_t opacity);

    std::uint8_t to_ = 255;
    // Overwritten by startWithTarget on each run, so clones need not carry it.
    std::uint8_t from_ = 255;
};

// To full opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeIn() = default;
};

// To full transparency.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeOut() = default;
};

}  // namespace engine
