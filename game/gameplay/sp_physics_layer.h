#pragma once

#include <box2d/box2d.h>

#include <deque>
#include <memory>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "game/gameplay/sp_contact_listener.h"
#include "game/gameplay/sp_physics_contact.h"
#include "game/gameplay/sp_physics_debug_layer.h"

class SPPhysicsSprite;

// The edges `addWall` can line.
enum SPPHYSICS_WALLS {
    SPPHYSICS_WALL_LEFT = 1,
    SPPHYSICS_WALL_RIGHT = 2,
    SPPHYSICS_WALL_TOP = 3,
    SPPHYSICS_WALL_BOTTOM = 4,
};

// A layer that owns a Box2D world and keeps its sprites and their bodies in step.
// Each update steps the world, applies the body changes sprites asked for, moves
// bodies and sprites after each other, and only then hands on the contacts Box2D
// reported, so that reactions to a contact never change the world inside a step.
// Bodies are destroyed here alone, at the end of an update.
class SPPhysicsLayer : public engine::Layer {
public:
    // Points per metre between the engine and Box2D.
    static constexpr float PTM_RATIO = 32.f;
    // Never more than this much time is simulated in one update.
    static constexpr float kMaxFrameTime = 0.25f;
    // The world steps once per this much accumulated time.
    static constexpr double kStepInterval = 1.0 / 120.0;
    static constexpr int kVelocityIterations = 12;
    static constexpr int kPositionIterations = 8;

    static SPPhysicsLayer* create();

    bool init() override;
    // One frame: the steps, then the body walk, then the queued contacts, then removals.
    void update(float dt) override;

    b2World* getWorld() const { return world.get(); }
    SpContactListener* getContactListener() const { return contactListener.get(); }

    // The invisible box of aspect 1 : 1.77 centred in the layer that gameplay is laid
    // out in; made on first request.
    engine::Sprite* getContainer();
    // A background the size of the layer at its centre; made on first request.
    engine::Sprite* getBg();

    // A static box of half-extents (width, height) points at (x, y), with a tagged sprite.
    SPPhysicsSprite* addWall(float width, float height, float x, float y, int tag);
    // One wall along an edge of the layer's bounding box.
    SPPhysicsSprite* addWall(SPPHYSICS_WALLS side, float thickness);
    void addWalls(float thickness);

    // Shows or hides the debug view of the world over this layer.
    void setDebugDrawEnabled(bool enabled);
    bool isDebugDrawEnabled() const { return debugLayer.get() != nullptr; }
    SPPhysicsDebugLayer* getDebugLayer() const { return debugLayer.get(); }
    // Every physics layer made from now on starts with its debug view on (the desktop
    // program's --physics-debug).
    static void setDebugDrawForNewLayers(bool enabled) { debug_draw_for_new_layers = enabled; }
    static bool isDebugDrawForNewLayers() { return debug_draw_for_new_layers; }

    // Never called by the layer; left for subclasses that want a plain begin hook.
    virtual void collisionDidBegin(SPPhysicsSprite* a, SPPhysicsSprite* b, SPPhysicsContact contact);
    // Each queued contact whose two bodies carry sprites, after the step, in the order
    // Box2D reported them. `p` is the contact point in metres. Flags set here take
    // effect in the next update.
    virtual void collisionContactDidBegin(SPPhysicsSprite* a, SPPhysicsSprite* b, b2Vec2 p,
                                          SPPhysicsContact contact);
    virtual void collisionContactDidEnd(SPPhysicsSprite* a, SPPhysicsSprite* b, b2Vec2 p,
                                        SPPhysicsContact contact);

    // Frame time not yet stepped, shared by every physics layer.
    static double getStepAccumulator() { return step_accumulator; }
    static void setStepAccumulator(double seconds) { step_accumulator = seconds; }

    // Milliseconds Box2D has spent inside this layer's world steps, by its own clock:
    // what the benchmarks hold the game's frame against.
    double getStepMilliseconds() const { return step_milliseconds; }
    void resetStepMilliseconds() { step_milliseconds = 0.0; }

protected:
    SPPhysicsLayer() = default;
    ~SPPhysicsLayer() override;

    std::unique_ptr<b2World> world;
    std::unique_ptr<SpContactListener> contactListener;
    // Held so a caller that took one out of the tree never leaves us pointing at nothing.
    engine::RefPtr<engine::Sprite> container;
    engine::RefPtr<engine::Sprite> background;
    engine::RefPtr<SPPhysicsDebugLayer> debugLayer;

private:
    void syncBody(b2Body* body, SPPhysicsSprite* sprite);
    void dispatch(std::deque<SPPhysicsContact>& queue, bool begin);
    void destroyBodies(const std::vector<b2Body*>& bodies);

    double step_milliseconds = 0.0;

    static double step_accumulator;
    static bool debug_draw_for_new_layers;
};
