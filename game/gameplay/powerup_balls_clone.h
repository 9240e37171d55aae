#pragma once

#include "game/gameplay/powerup_timed.h"

// Gives every ball that may still clone itself a twin, for 5 s.
class PowerupBallsClone : public PowerupTimed {
public:
    static constexpr int kTag = 11;
    static constexpr float kDuration = 5.f;

    static PowerupBallsClone* create() { return make<PowerupBallsClone>(); }

protected:
    friend class PowerupTimed;
    PowerupBallsClone() = default;

    const char* iconPicture() const override { return "ball_clone.png"; }
    float iconWidthShare() const override { return 0.45f; }
    engine::Color3B ringColor() const override { return engine::Color3B(18, 217, 46); }
};
