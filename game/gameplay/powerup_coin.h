#pragma once

#include "game/gameplay/powerup_timed.h"

// Pays a gem (two for a large ball) to every ball that passes through it once
// per trip round the field, for 7 s.
class PowerupCoin : public PowerupTimed {
public:
    static constexpr int kTag = 12;
    static constexpr float kDuration = 7.f;

    static PowerupCoin* create() { return make<PowerupCoin>(); }

protected:
    friend class PowerupTimed;
    PowerupCoin() = default;

    const char* iconPicture() const override { return "gem.png"; }
    float iconWidthShare() const override { return 0.6f; }
    engine::Color3B ringColor() const override { return engine::Color3B(202, 58, 246); }
};
