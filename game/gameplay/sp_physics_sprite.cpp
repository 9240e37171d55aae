/*
 * Ties a scene sprite to a Box2D body. Binding sets a pointer on both sides, and rebinding or
 * destruction clears the one the old body holds. Removal only raises flags for the physics layer,
 * while setPosition moves a bound body at once if BodyMoveBySprite is set.
 */
#include "game/gameplay/sp_physics_sprite.h"

#include <box2d/box2d.h>

#include <cstdint>

#include "game/gameplay/physics_shape_cache.h"
#include "game/gameplay/sp_physics_layer.h"

SPPhysicsSprite* SPPhysicsSprite::create()
{
    auto* sprite = new SPPhysicsSprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool SPPhysicsSprite::init()
{
    // A sprite without a picture is a valid start: the owner gives it one later.
    engine::Sprite::init();
    return true;
}

SPPhysicsSprite::~SPPhysicsSprite()
{
    // Otherwise the body would keep the address of a freed sprite.
    if (body) body->GetUserData().pointer = 0;
}

void SPPhysicsSprite::setBody(b2Body* newBody)
{
    if (body && body != newBody) body->GetUserData().pointer = 0;
    body = newBody;
    if (body) body->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(this);
}

void SPPhysicsSprite::removeBody()
{
    remove_body = true;
}

void SPPhysicsSprite::removeBodyAndSprite()
{
    stopAllActions();
    unscheduleUpdate();
    remove_body = true;
    remove_sprite = true;
}

void SPPhysicsSprite::setBodyPosition(const engine::Vec2& position)
{
    if (!body) return;
    // Box2D works in metres: at 32 points per metre, x = 64 becomes 2. The world must not be
    // inside a step here.
    body->SetTransform(b2Vec2(position.x / SPPhysicsLayer::PTM_RATIO, position.y / SPPhysicsLayer::PTM_RATIO),
                       body->GetAngle());
}

void SPPhysicsSprite::setPosition(const engine::Vec2& position)
{
    engine::Sprite::setPosition(position);
    if (BodyMoveBySprite && body) setBodyPosition(position);
}

void SPPhysicsSprite::setPosition3D(const engine::Vec3& position)
{
    if (BodyMoveBySprite) {
        engine::Sprite::setPosition3D(position);
    } else {
        // Drops z and bypasses the override above, so the body stays where it is.
        engine::Sprite::setPosition(engine::Vec2(position.x, position.y));
    }
}

void SPPhysicsSprite::updateMove(float dt, const engine::Vec2& target, float speed)
{
    const float step = dt * speed;
    if (step <= 0.f) return;
    const engine::Vec2 position = getPosition();
    const engine::Vec2 toTarget = target - position;
    // With dt 0.5 and speed 100 the step is 50: a target 80 away is approached by 50, one 30 away
    // is hit exactly. As step is positive here, a zero-length vector is never normalized.
    if (toTarget.length() > step) {
        setPosition(position + toTarget.getNormalized() * step);
    } else {
        setPosition(target);
    }
}

void SPPhysicsSprite::setBodyFixtureFrom(const std::string& shapeFile, const std::string& shapeName)
{
    PhysicsShapeCache::sharedPhysicsShapeCache()->addShapesWitNameAndSprite(shapeFile, shapeName, this);
}
