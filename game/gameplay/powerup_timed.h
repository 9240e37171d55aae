#pragma once

#include "engine/base/color.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "game/gameplay/sp_physics_sprite.h"

// A power-up that stays on the field for a while: a faint disc with an icon in
// the middle, a ring that runs down with its time and a flash that lights up
// when a ball passes. When the ring is empty the power-up is `Finished` and
// shrinks away; the gameplay layer then takes it off the field.
class PowerupTimed : public SPPhysicsSprite {
public:
    // Builds the disc, the icon, the flash and the ring, and starts the ring
    // running down over `duration` seconds.
    void prepare(float duration);
    // A ball passed: the flash lights up and the power-up pops.
    void did_collide_effect();
    // The power-up's actions and those of its parts stand still or go on.
    void pause_actions();
    void resume_actions();

    virtual bool getFinished() const { return Finished; }
    virtual void setFinished(bool value) { Finished = value; }
    virtual float getNormalScale() const { return NormalScale; }
    virtual void setNormalScale(float value) { NormalScale = value; }

    engine::Sprite* getIcon() const { return icon.get(); }
    engine::Sprite* getFlash() const { return flash.get(); }
    engine::ProgressTimer* getRing() const { return ring.get(); }

    static constexpr const char* kBasePicture = "powerup_levelup/level_up_circle.png";
    static constexpr const char* kFlashPicture = "circle_0.png";

protected:
    PowerupTimed() = default;

    // What tells the kinds apart.
    virtual const char* iconPicture() const = 0;
    // The icon's width as a share of the disc's picture width.
    virtual float iconWidthShare() const = 0;
    virtual engine::Color3B ringColor() const = 0;
    // A kind may make its icon move.
    virtual void animateIcon(engine::Sprite* /*icon*/) {}

    template <class Kind>
    static Kind* make()
    {
        auto* powerup = new Kind();
        if (!powerup->init()) {
            delete powerup;
            return nullptr;
        }
        powerup->autorelease();
        return powerup;
    }

private:
    engine::RefPtr<engine::Sprite> icon;
    engine::RefPtr<engine::Sprite> flash;
    engine::RefPtr<engine::ProgressTimer> ring;
    bool Finished = false;
    float NormalScale = 1.f;
};
