#include "game/gameplay/sp_contact_listener.h"

SPPhysicsContact SpContactListener::record(b2Contact* contact)
{
    SPPhysicsContact c;
    c.fixtureA = contact->GetFixtureA();
    c.fixtureB = contact->GetFixtureB();
    c.bodyA = c.fixtureA->GetBody();
    c.bodyB = c.fixtureB->GetBody();
    c.serialA = stamp(c.fixtureA);
    c.serialB = stamp(c.fixtureB);
    if (contact->GetManifold()->pointCount > 0) {
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        c.point = manifold.points[0];
    } else {
        c.point = 0.5f * (shapeCentre(c.fixtureA, contact->GetChildIndexA()) +
                          shapeCentre(c.fixtureB, contact->GetChildIndexB()));
    }
    return c;
}

b2Vec2 SpContactListener::shapeCentre(const b2Fixture* fixture, int childIndex)
{
    // Not the fixture's broad-phase box: a contact can end while the fixture's
    // proxies are being destroyed (a body switched off, a fixture removed), and
    // the box is gone by then. The shape and the body's transform are still there.
    b2AABB box;
    fixture->GetShape()->ComputeAABB(&box, fixture->GetBody()->GetTransform(), childIndex);
    return box.GetCenter();
}

std::uintptr_t SpContactListener::stamp(b2Fixture* fixture)
{
    std::uintptr_t& serial = fixture->GetUserData().pointer;
    if (serial == 0) serial = ++last_serial;
    return serial;
}

void SpContactListener::BeginContact(b2Contact* contact)
{
    SPPhysicsContact c = record(contact);
    c.dataA = c.fixtureA->GetUserData().pointer;
    c.dataB = c.fixtureB->GetUserData().pointer;
    begin_contacts.push_back(c);
}

void SpContactListener::EndContact(b2Contact* contact)
{
    SPPhysicsContact c = record(contact);
    c.dataA = c.bodyA->GetUserData().pointer;
    c.dataB = c.bodyB->GetUserData().pointer;
    end_contacts.push_back(c);
}
