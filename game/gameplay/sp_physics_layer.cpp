/*
 * Runs a Box2D world and keeps the sprites in step with its bodies. Each update takes the due
 * steps, applies the sprites' requests, copies positions between bodies and sprites, hands on the
 * contacts queued during the steps, and then destroys the bodies marked for removal. That order
 * matters: the callbacks find these bodies and sprites already in step and still alive. A body and
 * its sprite point at each other, and the layer cuts that link before a body goes. The rest builds
 * the container, the background and the static walls.
 */
#include "game/gameplay/sp_physics_layer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_set>

#include "game/gameplay/sp_physics_sprite.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kContainerAspect = 1.77f;
constexpr float kDefaultGravity = -10.f;
// Above everything the game puts in the layer.
constexpr int kDebugLayerZOrder = INT_MAX;

// Null for a body made without a sprite, whose user data is 0; callers skip such bodies.
SPPhysicsSprite* spriteOf(b2Body* body)
{
    return reinterpret_cast<SPPhysicsSprite*>(body->GetUserData().pointer);
}

// Whether the fixture queued as `fixture` with `serial` is still one of `body`'s. A
// destroyed fixture must not be read, so the address is looked up among the live
// ones first; the serial then tells it from a newer fixture made in the same block.
bool hasFixture(b2Body* body, const b2Fixture* fixture, std::uintptr_t serial)
{
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f == fixture) return f->GetUserData().pointer == serial;
    }
    return false;
}

}  // namespace

// Shared by all layers: time left over from one layer's frame counts towards the next update of
// any of them.
double SPPhysicsLayer::step_accumulator = 0.0;
bool SPPhysicsLayer::debug_draw_for_new_layers = false;

SPPhysicsLayer* SPPhysicsLayer::create()
{
    auto* layer = new SPPhysicsLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SPPhysicsLayer::init()
{
    if (!engine::Layer::init()) return false;
    world = std::make_unique<b2World>(b2Vec2(0.f, kDefaultGravity));
    // Box2D's sweep of every ball against the static shapes cost three quarters of a
    // crowded frame, and a crowded field keeps every ball inside its walls without it.
    world->SetContinuousPhysics(false);
    contactListener = std::make_unique<SpContactListener>();
    // The world keeps a bare pointer, so the listener has to live as long as the world steps or
    // destroys bodies.
    world->SetContactListener(contactListener.get());
    scheduleUpdate();
    if (debug_draw_for_new_layers) setDebugDrawEnabled(true);
    return true;
}

SPPhysicsLayer::~SPPhysicsLayer()
{
    if (debugLayer) debugLayer->forgetLayer();
    // Sprites may outlive the world (they are released with the children, after this):
    // they must not reach for bodies that are gone.
    if (!world) return;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        if (SPPhysicsSprite* sprite = spriteOf(body)) sprite->body = nullptr;
    }
}

void SPPhysicsLayer::update(float dt)
{
    engine::Layer::update(dt);

    // A long frame adds at most this much, which bounds the number of steps below.
    dt = std::min(dt, kMaxFrameTime);
    step_accumulator += dt;
    while (step_accumulator >= kStepInterval) {
        world->Step(dt, kVelocityIterations, kPositionIterations);
        step_milliseconds += world->GetProfile().step;
        step_accumulator -= kStepInterval;
    }

    // Collected here and destroyed after the contacts are handed on. A removal asked for in a
    // callback comes too late for this list and waits for the next update.
    std::vector<b2Body*> removals;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        SPPhysicsSprite* sprite = spriteOf(body);
        if (!sprite) continue;
        // Box2D refuses a type change inside a step, so sprites leave a request that is carried
        // out here.
        switch (sprite->body_type_request) {
            case SPPhysicsSprite::kRequestStatic:
                body->SetType(b2_staticBody);
                break;
            case SPPhysicsSprite::kRequestDynamic:
                body->SetType(b2_dynamicBody);
                break;
            case SPPhysicsSprite::kRequestKinematic:
                body->SetType(b2_kinematicBody);
                break;
            default:
                break;
        }
        if (sprite->body_type_request >= SPPhysicsSprite::kRequestStatic &&
            sprite->body_type_request <= SPPhysicsSprite::kRequestKinematic) {
            // Each request is carried out once; a value outside the three is left as it is.
            sprite->body_type_request = SPPhysicsSprite::kNoTypeRequest;
        }
        syncBody(body, sprite);
        sprite->setPreviousPosition(sprite->getPosition());
        if (sprite->remove_body && std::find(removals.begin(), removals.end(), body) == removals.end()) {
            removals.push_back(body);
        }
    }

    // Ends raised by the begin callbacks still go out in this update, since the end queue is
    // emptied second.
    dispatch(contactListener->begin_contacts, true);
    dispatch(contactListener->end_contacts, false);
    destroyBodies(removals);

    world->ClearForces();
    world->DebugDraw();
}

void SPPhysicsLayer::syncBody(b2Body* body, SPPhysicsSprite* sprite)
{
    engine::Node* parent = sprite->getParent();
    if (sprite->body_follows_sprite) {
        // The position goes from the parent's space to world space, then to the layer's, then to
        // metres: 160 points become 5 at 32 a metre. This `world` is a point and hides the member
        // of that name.
        const engine::Vec2 world =
            parent ? parent->convertToWorldSpace(sprite->getPosition()) : sprite->getPosition();
        const engine::Vec2 local = convertToNodeSpace(world) / PTM_RATIO;
        // Box2D measures radians the other way round from the sprite's degrees: 90 becomes about
        // -1.5708.
        body->SetTransform(b2Vec2(local.x, local.y), -sprite->getRotation() * kDegreesToRadians);
    } else {
        const b2Vec2& p = body->GetPosition();
        const engine::Vec2 world = convertToWorldSpace(engine::Vec2(p.x, p.y) * PTM_RATIO);
        sprite->setPosition(parent ? parent->convertToNodeSpace(world) : world);
        sprite->setRotation(-body->GetAngle() * kRadiansToDegrees);
    }
}

// Hands on a queue oldest first. Bodies are read without a check, which relies on `destroyBodies`
// dropping the records of each body it destroys.
void SPPhysicsLayer::dispatch(std::deque<SPPhysicsContact>& queue, bool begin)
{
    // A callback may queue more (destroying a fixture ends its contacts at once), so
    // each record leaves the queue before its callback runs.
    while (!queue.empty()) {
        SPPhysicsContact record = queue.front();
        queue.pop_front();
        if (!hasFixture(record.bodyA, record.fixtureA, record.serialA)) record.fixtureA = nullptr;
        if (!hasFixture(record.bodyB, record.fixtureB, record.serialB)) record.fixtureB = nullptr;
        SPPhysicsSprite* a = spriteOf(record.bodyA);
        SPPhysicsSprite* b = spriteOf(record.bodyB);
        if (!a || !b) continue;
        if (begin) {
            collisionContactDidBegin(a, b, record.point, record);
        } else {
            collisionContactDidEnd(a, b, record.point, record);
        }
    }
}

void SPPhysicsLayer::destroyBodies(const std::vector<b2Body*>& bodies)
{
    if (bodies.empty()) return;
    const std::unordered_set<const b2Body*> gone(bodies.begin(), bodies.end());
    for (b2Body* body : bodies) {
        if (SPPhysicsSprite* sprite = spriteOf(body)) {
            // The links are cut both ways before the sprite leaves its parent, since leaving may
            // free it.
            sprite->body = nullptr;
            body->GetUserData().pointer = 0;
            if (sprite->remove_sprite) sprite->removeFromParentAndCleanup(true);
        }
        world->DestroyBody(body);
    }
    // Destroying a body ends its contacts, and Box2D reports those ends at once: no
    // record may keep pointing at a body that is gone.
    auto dangling = [&gone](const SPPhysicsContact& c) {
        return gone.count(c.bodyA) > 0 || gone.count(c.bodyB) > 0;
    };
    for (std::deque<SPPhysicsContact>* queue :
         {&contactListener->begin_contacts, &contactListener->end_contacts}) {
        queue->erase(std::remove_if(queue->begin(), queue->end(), dangling), queue->end());
    }
}

void SPPhysicsLayer::setDebugDrawEnabled(bool enabled)
{
    if (enabled == isDebugDrawEnabled()) return;
    if (enabled) {
        debugLayer = SPPhysicsDebugLayer::create(this);
        addChild(debugLayer.get(), kDebugLayerZOrder);
    } else {
        // Whoever still holds the debug layer after this finds no layer to draw.
        debugLayer->forgetLayer();
        debugLayer->removeFromParent();
        debugLayer.reset();
    }
}

engine::Sprite* SPPhysicsLayer::getContainer()
{
    if (!container) {
        engine::Sprite* box = engine::Sprite::create();
        box->setColor(engine::Color3B::WHITE);
        box->setOpacity(0);
        const engine::Size size = getContentSize();
        // Full width unless that is too tall: a 320 by 568 layer gives 320 by 566.4, a 320 by 480
        // one gives 270 by 480. The box is made once, so a later change of the layer's size does
        // not reach it.
        engine::Size boxSize(size.width, size.width * kContainerAspect);
        if (boxSize.height > size.height) boxSize = engine::Size(size.height * 0.5625f, size.height);
        box->setContentSize(boxSize);
        box->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        box->setPosition(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
        addChild(box, 1);
        container = box;
    }
    return container.get();
}

engine::Sprite* SPPhysicsLayer::getBg()
{
    if (!background) {
        engine::Sprite* bg = engine::Sprite::create();
        const engine::Size size = getContentSize();
        bg->setTextureRect(engine::Rect(engine::Vec2::ZERO, size));
        bg->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        bg->setPosition(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
        addChild(bg);
        background = bg;
    }
    return background.get();
}

SPPhysicsSprite* SPPhysicsLayer::addWall(float width, float height, float x, float y, int tag)
{
    SPPhysicsSprite* wall = SPPhysicsSprite::create();
    wall->setTag(tag);
    wall->setPosition(engine::Vec2(x, y));
    addChild(wall);

    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(x / PTM_RATIO, y / PTM_RATIO);
    b2Body* body = world->CreateBody(&def);
    b2PolygonShape box;
    // `SetAsBox` takes half extents, so the wall is twice `width` by twice `height`, centred on
    // (x, y): a `width` of 10 at x = 0 spans -10 to 10.
    box.SetAsBox(width / PTM_RATIO, height / PTM_RATIO);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.friction = 0.f;
    fixture.restitution = 0.f;
    fixture.density = 0.f;
    fixture.filter.categoryBits = 1;
    fixture.filter.maskBits = 0xFFFF;
    // Box2D clones the shape, so the local `box` may go. The fixture's user data stays 0 for the
    // listener to stamp.
    body->CreateFixture(&fixture);
    wall->setBody(body);
    return wall;
}

SPPhysicsSprite* SPPhysicsLayer::addWall(SPPHYSICS_WALLS side, float thickness)
{
    const engine::Rect box = getBoundingBox();
    switch (side) {
        case SPPHYSICS_WALL_LEFT:
            // Centred on the edge of the bounding box, the wall reaches `thickness` points
            // inwards. The side doubles as the wall's tag.
            return addWall(thickness, box.size.height, box.getMinX(), box.getMidY(), SPPHYSICS_WALL_LEFT);
        case SPPHYSICS_WALL_RIGHT:
            return addWall(thickness, box.size.height, box.getMaxX(), box.getMidY(), SPPHYSICS_WALL_RIGHT);
        case SPPHYSICS_WALL_TOP:
            return addWall(box.size.width, thickness, box.getMidX(), box.getMaxY(), SPPHYSICS_WALL_TOP);
        case SPPHYSICS_WALL_BOTTOM:
            return addWall(box.size.width, thickness, box.getMidX(), box.getMinY(), SPPHYSICS_WALL_BOTTOM);
    }
    return nullptr;
}

void SPPhysicsLayer::addWalls(float thickness)
{
    for (SPPHYSICS_WALLS side :
         {SPPHYSICS_WALL_LEFT, SPPHYSICS_WALL_RIGHT, SPPHYSICS_WALL_TOP, SPPHYSICS_WALL_BOTTOM}) {
        addWall(side, thickness);
    }
}

void SPPhysicsLayer::collisionDidBegin(SPPhysicsSprite* /*a*/, SPPhysicsSprite* /*b*/,
                                       SPPhysicsContact /*contact*/)
{
}

// Does nothing by itself. `dispatch` calls it after the steps, so fixtures may be changed here,
// but a body should go through its sprite's `remove_body`. The point is in metres, and the
// contact's fixtures may be null.
void SPPhysicsLayer::collisionContactDidBegin(SPPhysicsSprite* /*a*/, SPPhysicsSprite* /*b*/, b2Vec2 /*p*/,
                                              SPPhysicsContact /*contact*/)
{
}

void SPPhysicsLayer::collisionContactDidEnd(SPPhysicsSprite* /*a*/, SPPhysicsSprite* /*b*/, b2Vec2 /*p*/,
                                            SPPhysicsContact /*contact*/)
{
}
