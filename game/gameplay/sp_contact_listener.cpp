#include "game/gameplay/sp_contact_listener.h"

namespace {

SPPhysicsContact record(b2Contact* contact)
{
    SPPhysicsContact c;
    c.fixtureA = contact->GetFixtureA();
    c.fixtureB = contact->GetFixtureB();
    c.bodyA = c.fixtureA->GetBody();
    c.bodyB = c.fixtureB->GetBody();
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

}  // namespace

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
