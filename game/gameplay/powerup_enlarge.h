#pragma once

#include "engine/base/ref_ptr.h"
#include "engine/scene/sprite.h"
#include "game/gameplay/sp_physics_sprite.h"

// Makes the first ball that touches it large, or splits a large one into three;
// then it is gone. It has no time limit: untouched, it stays for the game.
class PowerupEnlarge : public SPPhysicsSprite {
public:
    static constexpr int kTag = 9;

    static PowerupEnlarge* create();

    // The invisible disc with the turning, pulsing arrows and the turning ring.
    void prepare();
    void pause_actions();
    void resume_actions();

    virtual float getNormalScale() const { return NormalScale; }
    virtual void setNormalScale(float value) { NormalScale = value; }

    engine::Sprite* getArrows() const { return arrows.get(); }
    engine::Sprite* getRing() const { return ring.get(); }

protected:
    PowerupEnlarge() = default;

private:
    engine::RefPtr<engine::Sprite> arrows;
    engine::RefPtr<engine::Sprite> ring;
    float NormalScale = 1.f;
};
