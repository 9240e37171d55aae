#pragma once

#include <string>

#include "engine/base/geometry.h"

class b2Body;
class SPPhysicsSprite;

// Adds the collision outlines authored in the shape file to bodies. The file is a
// property list: "bodies" maps a shape name to its fixtures, each a list of convex
// polygons or one circle, in authored units that the ratio R turns into metres.
// R follows the screen class (32 times the profile's shape-unit factor) and is
// worked out again at every load. Nothing is cached: the file is read at every call.
class PhysicsShapeCache {
public:
    // How the outline is fitted to the sprite it is added for.
    struct SpriteFit {
        // The sprite's size after scaling (its bounding box).
        engine::Size boundingSize;
        engine::Vec2 anchorPoint{0.5f, 0.5f};
        float scaleX = 1.f;
        float scaleY = 1.f;
        bool flippedX = false;
        bool flippedY = false;
    };

    static PhysicsShapeCache* sharedPhysicsShapeCache();

    // Adds the fixtures of `shapeName` in `shapeFile` to the sprite's body, fitted to
    // the sprite's scale, anchor point and flips. An unknown name adds nothing. A
    // fixture with a missing or mistyped key, or a polygon Box2D cannot hold, is left
    // out with one log line naming the shape; the other fixtures are still added.
    void addShapesWitNameAndSprite(const std::string& shapeFile, const std::string& shapeName,
                                   SPPhysicsSprite* sprite);
    // The same for a body and the fit of whatever it stands for.
    void addShapesToBody(const std::string& shapeFile, const std::string& shapeName, b2Body* body,
                         const SpriteFit& fit);

    // Authored units per metre, as of the last load.
    float getRatio() const { return ratio; }

    PhysicsShapeCache(const PhysicsShapeCache&) = delete;
    PhysicsShapeCache& operator=(const PhysicsShapeCache&) = delete;

private:
    PhysicsShapeCache() = default;

    float ratio = 32.f;
};
