#pragma once

#include <cstdint>

#include "game/gameplay/sp_physics_sprite.h"

class b2Fixture;
class b2Shape;
class b2World;

// The paddle the player drags along the bottom: a white bar with a round cap at
// each end. Its static body has three fixtures, a box for the bar and a circle per
// cap, which only balls touch; the categories tell a hit on the bar from one on a
// cap. The body follows the sprite, so moving the sprite moves the platform.
class BouncePlatform : public SPPhysicsSprite {
public:
    static constexpr int kTag = 3341;
    static constexpr std::uint16_t kBarCategory = 32;
    static constexpr std::uint16_t kCapCategory = 1;
    static constexpr std::uint16_t kBallCategory = 4;

    // A platform of `size`: bar length by thickness.
    static BouncePlatform* createWithSize(b2World* world, const engine::Size& size);

    // Builds the bar, the caps and the body.
    void prepare();
    // A new bar length; the thickness stays and the platform keeps its centre.
    void set_platform_width(float width);

    b2Fixture* getBarFixture() const { return barFixture; }
    b2Fixture* getLeftCapFixture() const { return leftCapFixture; }
    b2Fixture* getRightCapFixture() const { return rightCapFixture; }

protected:
    BouncePlatform() = default;

private:
    // Scales the bar to the content width and puts the caps on its ends.
    void layout_parts();
    void create_fixtures();
    void destroy_fixtures();
    b2Fixture* add_fixture(const b2Shape& shape, std::uint16_t category);

    b2World* world = nullptr;
    engine::Sprite* bar = nullptr;
    engine::Sprite* leftCap = nullptr;
    engine::Sprite* rightCap = nullptr;
    b2Fixture* barFixture = nullptr;
    b2Fixture* leftCapFixture = nullptr;
    b2Fixture* rightCapFixture = nullptr;
};
