#pragma once

#include <string>

#include "engine/render/texture2d.h"
#include "engine/scene/sprite.h"

class b2Body;

// A sprite bound to one Box2D body; the body's user data points back at it. Game
// code never changes the world itself while a step may be running: it sets the
// request fields below and the physics layer carries them out after its next step.
class SPPhysicsSprite : public engine::Sprite {
public:
    // Body type requests (`body_type_request`).
    static constexpr int kNoTypeRequest = -1;
    static constexpr int kRequestStatic = 1;
    static constexpr int kRequestDynamic = 2;
    static constexpr int kRequestKinematic = 3;

    // An empty sprite; its owner sets the picture and binds the body.
    static SPPhysicsSprite* create();

    bool init() override;

    // Binds `body` to this sprite both ways (null unbinds).
    void setBody(b2Body* newBody);
    b2Body* getBody() const { return body; }

    // Destroy the body after the layer's next step.
    void removeBody();
    // Stops the sprite's actions and update, then destroys the body after the next
    // step and takes the sprite out of the tree with it.
    void removeBodyAndSprite();
    // Teleports the body to `position` (points), keeping its angle. Needs a body.
    void setBodyPosition(const engine::Vec2& position);

    using engine::Sprite::setPosition;
    // With `BodyMoveBySprite` set, the body follows at once.
    void setPosition(const engine::Vec2& position) override;
    void setPosition3D(const engine::Vec3& position) override;

    // Moves toward `target` by at most dt × speed points, through setPosition.
    void updateMove(float dt, const engine::Vec2& target, float speed);
    // Adds the fixtures of `shapeName` in the shape file to the body.
    void setBodyFixtureFrom(const std::string& shapeFile, const std::string& shapeName);

    virtual bool getIs_removed() const { return Is_removed; }
    virtual void setIs_removed(bool value) { Is_removed = value; }
    virtual bool getRemove_from_array() const { return Remove_from_array; }
    virtual void setRemove_from_array(bool value) { Remove_from_array = value; }
    virtual bool getBodyMoveBySprite() const { return BodyMoveBySprite; }
    virtual void setBodyMoveBySprite(bool value) { BodyMoveBySprite = value; }
    virtual const engine::Vec2& getPreviousPosition() const { return PreviousPosition; }
    virtual void setPreviousPosition(const engine::Vec2& value) { PreviousPosition = value; }
    virtual int getUniqueId() const { return UniqueId; }
    virtual void setUniqueId(int value) { UniqueId = value; }

    // The request fields the physics layer reads after each step.
    b2Body* body = nullptr;
    int body_type_request = kNoTypeRequest;
    bool remove_body = false;
    bool remove_sprite = false;
    // Set: the layer moves the body to the sprite every frame; clear: the sprite to the body.
    bool body_follows_sprite = false;

protected:
    SPPhysicsSprite() = default;
    // A body outliving its sprite is let go, so the layer no longer touches the sprite.
    ~SPPhysicsSprite() override;

    bool Is_removed = false;
    bool Remove_from_array = false;
    bool BodyMoveBySprite = false;
    engine::Vec2 PreviousPosition;
    int UniqueId = 0;
};
