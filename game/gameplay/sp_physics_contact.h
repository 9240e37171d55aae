#pragma once

#include <box2d/box2d.h>

#include <cstdint>

// One contact as Box2D reported it during a step, kept until the layer hands it on.
struct SPPhysicsContact {
    // Null when the fixture was destroyed after the contact was queued (a ball that
    // changed size, a platform that was rebuilt): nothing may read a freed fixture.
    b2Fixture* fixtureA = nullptr;
    b2Fixture* fixtureB = nullptr;
    // A begin contact carries the fixtures' user data, an end contact the bodies'
    // (their sprites). Kept for completeness; the callbacks take the sprites from the bodies.
    std::uintptr_t dataA = 0;
    std::uintptr_t dataB = 0;
    // The serials the listener stamped on the two fixtures when it queued the contact.
    // Box2D gives a freed fixture's memory to the next one made, so a fixture at the
    // same address with another serial is a newer one, and the queued one is gone.
    std::uintptr_t serialA = 0;
    std::uintptr_t serialB = 0;
    // The first point of the world manifold, in metres. A contact without manifold
    // points (a sensor, or one just ended) takes the middle between the two fixtures.
    b2Vec2 point{0.f, 0.f};
    // The bodies of the two fixtures. Only the physics layer destroys bodies, and it
    // drops the queued contacts of every body it destroys, so these stay valid.
    b2Body* bodyA = nullptr;
    b2Body* bodyB = nullptr;
};
