#pragma once

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

// One finger (or the mouse) on the screen. Locations are in world points, origin at
// the lower-left corner, as the Director's visible area measures them.
class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    int getId() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previousLocation_; }
    const Vec2& getStartLocation() const { return startLocation_; }
    Vec2 getDelta() const { return location_ - previousLocation_; }

    // Moves the touch: the old location becomes the previous one.
    void setTouchInfo(int id, const Vec2& location);

protected:
    Touch() = default;

private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previousLocation_;
    Vec2 startLocation_;
};

}  // namespace engine
