#pragma once

#include <cstdint>

#include "engine/action/action_interval.h"
#include "engine/base/color.h"

namespace engine {

// Changes the node's own colour to a value.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);

    TintTo* clone() const override;
    TintTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo() = default;

    Color3B to_;
    Color3B from_;
};

// Adds to each channel of the colour the node has when the action starts (deltas may be
// negative; the result is clamped to 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen,
                          std::int16_t deltaBlue);

    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintBy() = default;

    std::int16_t deltaR_ = 0, deltaG_ = 0, deltaB_ = 0;
    std::int16_t fromR_ = 0, fromG_ = 0, fromB_ = 0;
};

}  // namespace engine
