#pragma once

#include "game/gameplay/powerup_timed.h"

// Raises the level of every ball that passes through it, for 9 s. Its icon
// runs through the level colours.
class PowerupLevelup : public PowerupTimed {
public:
    static constexpr int kTag = 8;
    static constexpr float kDuration = 9.f;

    static PowerupLevelup* create() { return make<PowerupLevelup>(); }

protected:
    friend class PowerupTimed;
    PowerupLevelup() = default;

    const char* iconPicture() const override { return "powerup_levelup/level_up_icon.png"; }
    float iconWidthShare() const override { return 0.5f; }
    engine::Color3B ringColor() const override { return engine::Color3B(18, 217, 46); }
    void animateIcon(engine::Sprite* icon) override;
};
