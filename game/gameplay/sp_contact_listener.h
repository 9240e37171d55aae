#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <deque>

#include "game/gameplay/sp_physics_contact.h"

// Box2D calls it from inside a step, when the world must not change; so it only
// queues what it hears, in order, for the layer to hand on after the step. The
// fixtures' user data is its own: it stamps a serial there, by which the layer later
// tells a fixture from a newer one made in the same memory.
class SpContactListener : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* /*contact*/, const b2Manifold* /*oldManifold*/) override {}
    void PostSolve(b2Contact* /*contact*/, const b2ContactImpulse* /*impulse*/) override {}

    std::deque<SPPhysicsContact> begin_contacts;
    std::deque<SPPhysicsContact> end_contacts;

private:
    SPPhysicsContact record(b2Contact* contact);
    // The middle of the box around a fixture's child shape where its body is now.
    static b2Vec2 shapeCentre(const b2Fixture* fixture, int childIndex);
    // Gives `fixture` a serial of its own the first time it is heard of.
    std::uintptr_t stamp(b2Fixture* fixture);

    std::uintptr_t last_serial = 0;
};
