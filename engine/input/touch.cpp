/*
 * Creates touches and moves them, leaving the start location fixed.
 */
#include "engine/input/touch.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location)
{
    auto* touch = new Touch();
    touch->id_ = id;
    touch->location_ = touch->previousLocation_ = touch->startLocation_ = location;
    touch->autorelease();
    return touch;
}

void Touch::setTouchInfo(int id, const Vec2& location)
{
    id_ = id;
    // Must precede the next assignment, or getDelta would always be zero.
    previousLocation_ = location_;
    location_ = location;
}

}  // namespace engine
