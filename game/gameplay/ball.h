#pragma once

#include <cstdint>

#include "engine/base/ref_ptr.h"
#include "engine/scene/label.h"
#include "game/gameplay/custom_motion_streak.h"
#include "game/gameplay/sp_physics_sprite.h"

class b2Fixture;
class b2World;

// The moving piece of the game: a round sprite on a dynamic circle body with a
// level (its colour and its worth), a normal or large size, a fading tail, and the
// flags through which the rules, the tunnel and the power-ups track what the ball
// may still do. The same class shows a numbered ball on the continue screen.
class Ball : public SPPhysicsSprite {
public:
    static constexpr int kTag = 0;
    static constexpr std::uint16_t kCategory = 4;
    // Masks: everything; everything but other balls (fired or born from a power-up);
    // tubes, catcher, other balls, floor and walls (lost).
    static constexpr std::uint16_t kMaskAll = 0xFFFF;
    static constexpr std::uint16_t kMaskFired = 123;
    static constexpr std::uint16_t kMaskLost = 70;
    // A large ball is drawn this much bigger than its normal scale.
    static constexpr float kLargeFactor = 1.4f;
    // Levels go from 0 (white) to this one; a level-up beyond it does nothing.
    static constexpr int kMaxLevel = 6;

    // A white level-0 ball with the plain picture; null when the picture is missing.
    static Ball* create();
    bool init() override;

    // Builds the tail and the body. The ball must already be scaled, placed and
    // added to its parent, where the tail goes too.
    void prepare(b2World* world);
    // Colours the ball and its tail by the level.
    void update_ui_by_level();
    // Puts the tail where the ball is; called for every ball every frame.
    void updatePosition();
    // Showing the tail also restarts it, so no segment reaches back to where the
    // ball was before (a ball leaving the tunnel has jumped).
    void setTailVisible(bool visible);
    // Takes the tail out of the scene for good (the ball left play).
    void removeTail();
    // Normal or large size, with an elastic grow and a burst when animated. The
    // body gets a new circle of the new size.
    void set_large_size(bool large, bool animated);
    // A resized ball's circle has no density, and Box2D leaves a dynamic body
    // without density weightless: no gravity, no push from an impulse. Such a
    // body weighs 1 instead (without turning inertia), as it always did in the
    // game. Called after every change that recomputes the body's mass.
    void keep_positive_mass();
    // What the ball touches from now on: the mask of every fixture and `Default_bits`.
    void set_mask_bits(std::uint16_t mask);
    // The number drawn on the ball, made on first request.
    engine::Label* getCountLabel();
    // Takes the pictures of the skin in use for the ball and its tail.
    void refresh_ui_by_shop();

    CustomMotionStreak* getTail() const { return tail.get(); }
    // The ball's circle, or null while it has no body.
    b2Fixture* getFixture() const { return body ? fixture : nullptr; }

    virtual bool getDoorActive() const { return DoorActive; }
    virtual void setDoorActive(bool value) { DoorActive = value; }
    virtual bool getInTunnel() const { return InTunnel; }
    virtual void setInTunnel(bool value) { InTunnel = value; }
    virtual bool getCanFireFromTunnel() const { return CanFireFromTunnel; }
    virtual void setCanFireFromTunnel(bool value) { CanFireFromTunnel = value; }
    virtual bool getIs_large() const { return Is_large; }
    virtual void setIs_large(bool value) { Is_large = value; }
    virtual float getDefault_scale() const { return Default_scale; }
    virtual void setDefault_scale(float value) { Default_scale = value; }
    virtual std::uint16_t getDefault_bits() const { return Default_bits; }
    virtual void setDefault_bits(std::uint16_t value) { Default_bits = value; }
    virtual int getLevel() const { return Level; }
    virtual void setLevel(int value) { Level = value; }
    virtual bool getCan_clone_self() const { return Can_clone_self; }
    virtual void setCan_clone_self(bool value) { Can_clone_self = value; }
    virtual bool getCan_get_coin() const { return Can_get_coin; }
    virtual void setCan_get_coin(bool value) { Can_get_coin = value; }
    virtual bool getColided_with_platform() const { return Colided_with_platform; }
    virtual void setColided_with_platform(bool value) { Colided_with_platform = value; }
    virtual int getBallCount() const { return BallCount; }
    virtual void setBallCount(int value) { BallCount = value; }
    virtual bool getIsGameover() const { return IsGameover; }
    virtual void setIsGameover(bool value) { IsGameover = value; }

    // The path point the ball heads for while it is in the tunnel.
    int tunnel_slot = 0;

protected:
    Ball() = default;

private:
    void create_fixture(float radius, float density);
    void play_enlarge_burst();

    engine::RefPtr<CustomMotionStreak> tail;
    b2Fixture* fixture = nullptr;
    engine::RefPtr<engine::Label> countLabel;

    bool DoorActive = false;
    bool InTunnel = false;
    bool CanFireFromTunnel = false;
    bool Is_large = false;
    float Default_scale = 1.f;
    std::uint16_t Default_bits = kMaskAll;
    int Level = 0;
    bool Can_clone_self = true;
    bool Can_get_coin = true;
    bool Colided_with_platform = false;
    int BallCount = 1;
    bool IsGameover = false;
};
