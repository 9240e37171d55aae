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
        const b2Vec2 a = c.fixtureA->GetAABB(contact->GetChildIndexA()).GetCenter();
        const b2Vec2 b = c.fixtureB->GetAABB(contact->GetChildIndexB()).GetCenter();
        c.point = 0.5f * (a + b);
    }
    return c;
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
